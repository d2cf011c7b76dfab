#include "Tema.h"

#include "data/DB_Dll.h"
#include "suite/Archivos.h"
#include "suite/LibreriaSuite.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QChildEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextEdit>

namespace {

// Marks a control whose font the look has already set, so that its first
// showing does not undo a font the window gave it since (the lookup's bold list).
constexpr char kFuenteDelTema[] = "FuenteDelTema";

// The colours a look gives to what Qt paints from the palette: the window's
// background, text boxes, lists and their selection, the scroll bars. A look
// file states them as properties of this class ("ColoresTema {
// qproperty-ventana: #e4e4e4; }"), so one file holds the whole look. It is
// polished once under the look's sheet and read.
class ColoresTema final : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QColor ventana MEMBER ventana)
    Q_PROPERTY(QColor textoVentana MEMBER textoVentana)
    Q_PROPERTY(QColor campo MEMBER campo)
    Q_PROPERTY(QColor campoAlterno MEMBER campoAlterno)
    Q_PROPERTY(QColor textoCampo MEMBER textoCampo)
    Q_PROPERTY(QColor boton MEMBER boton)
    Q_PROPERTY(QColor textoBoton MEMBER textoBoton)
    Q_PROPERTY(QColor realce MEMBER realce)
    Q_PROPERTY(QColor textoRealce MEMBER textoRealce)
    Q_PROPERTY(QColor enlace MEMBER enlace)

public:
    using QWidget::QWidget;

    QColor ventana, textoVentana, campo, campoAlterno, textoCampo, boton, textoBoton, realce, textoRealce, enlace;

    // The window's palette with the look's colours; the window's own when the
    // look names no window colour.
    QPalette Paleta(const QPalette &actual) const
    {
        if (!ventana.isValid())
            return actual;
        // Bevels, frames and the greyed text of disabled controls come from
        // the button and window colours, as Qt derives them.
        QPalette p(boton.isValid() ? boton : ventana, ventana);
        const auto poner = [&p](QPalette::ColorRole rol, const QColor &color, bool tambienInactivo = true) {
            if (!color.isValid())
                return;
            p.setColor(QPalette::Active, rol, color);
            if (tambienInactivo)
                p.setColor(QPalette::Inactive, rol, color);
        };
        for (QPalette::ColorGroup grupo : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            p.setColor(grupo, QPalette::Base, campo.isValid() ? campo : actual.color(grupo, QPalette::Base));
            p.setColor(grupo, QPalette::AlternateBase,
                       campoAlterno.isValid() ? campoAlterno : actual.color(grupo, QPalette::AlternateBase));
            p.setColor(grupo, QPalette::ToolTipBase, actual.color(grupo, QPalette::ToolTipBase));
            p.setColor(grupo, QPalette::ToolTipText, actual.color(grupo, QPalette::ToolTipText));
        }
        poner(QPalette::WindowText, textoVentana);
        poner(QPalette::Text, textoCampo);
        poner(QPalette::ButtonText, textoBoton);
        poner(QPalette::Highlight, realce);
        poner(QPalette::HighlightedText, textoRealce);
        poner(QPalette::Link, enlace);
        // A selection in a window that is not active stays visible, a shade paler.
        if (realce.isValid())
            p.setColor(QPalette::Inactive, QPalette::Highlight, realce.lighter(115));
        QColor tenue = p.color(QPalette::Active, QPalette::Text);
        tenue.setAlpha(128);
        p.setColor(QPalette::PlaceholderText, tenue);
        return p;
    }
};

// The kinds of control the look gives its font to. Parts of such a control
// (the text box of a combo box, the corner button of a grid) follow it.
bool EsControlComun(const QWidget *w)
{
    if (qobject_cast<const QPushButton *>(w) || qobject_cast<const QCheckBox *>(w)
        || qobject_cast<const QRadioButton *>(w) || qobject_cast<const QLabel *>(w)
        || qobject_cast<const QLineEdit *>(w) || qobject_cast<const QTextEdit *>(w)
        || qobject_cast<const QPlainTextEdit *>(w) || qobject_cast<const QComboBox *>(w)
        || qobject_cast<const QTabWidget *>(w))
        return true;
    return qobject_cast<const QAbstractItemView *>(w) && !qobject_cast<const QHeaderView *>(w);
}

bool EsParteDeControl(const QWidget *w)
{
    const QWidget *padre = w->parentWidget();
    return padre && !w->isWindow() && EsControlComun(padre);
}

void PonerFuente(QWidget *w, const AjustesTema &ajustes)
{
    w->setProperty(kFuenteDelTema, true);
    if (!EsControlComun(w) || EsParteDeControl(w))
        return;
    const QFont actual = w->font();
    // A size given in pixels is compared in points, as the control shows it.
    const double puntos = actual.pointSizeF() > 0 ? actual.pointSizeF() : QFontInfo(actual).pointSizeF();
    // Marlett is a face of symbols, not of text, and a large caption is a
    // title: both keep their type.
    if (actual.family().compare(QLatin1String("Marlett"), Qt::CaseInsensitive) == 0 || puntos > 12)
        return;
    QFont fuente = actual;
    // An empty name or a size that is no size leaves that part as it is.
    if (!ajustes.fuente.isEmpty())
        fuente.setFamilies({ajustes.fuente});
    if (ajustes.tamano > 0)
        fuente.setPointSizeF(ajustes.tamano);
    w->setFont(fuente);
}

// Gives the look's font to the controls a window creates after the look was
// applied, when each is first shown (a child is polished before it shows, and
// its parent hears of it).
class SeguidorTema final : public QObject
{
    Q_OBJECT

public:
    SeguidorTema(QWidget *ventana, const AjustesTema &ajustes) : QObject(ventana), m_ajustes(ajustes)
    {
        setObjectName(QStringLiteral("SeguidorTema"));
    }

    void Ajustar(const AjustesTema &ajustes) { m_ajustes = ajustes; }

    void Seguir(QWidget *w) { w->installEventFilter(this); }

protected:
    bool eventFilter(QObject *, QEvent *evento) override
    {
        if (evento->type() != QEvent::ChildPolished)
            return false;
        auto *hijo = qobject_cast<QWidget *>(static_cast<QChildEvent *>(evento)->child());
        // Another window (a dialog the window owns) has its own look.
        if (!hijo || hijo->isWindow())
            return false;
        const auto nuevo = [this](QWidget *w) {
            if (w->property(kFuenteDelTema).toBool())
                return;
            PonerFuente(w, m_ajustes);
            Seguir(w);
        };
        nuevo(hijo);
        for (QWidget *w : hijo->findChildren<QWidget *>())
            if (w->window() == hijo->window())
                nuevo(w);
        return false;
    }

private:
    AjustesTema m_ajustes;
};

QString LeerAjuste(const QString &clave, const QString &porDefecto)
{
    // The key's own name ends the section: one section per setting.
    const QString seccion = Equipo::Compartido().UsuarioEquipo().toUpper() + u'_'
        + DB_Dll::Compartido().gDBName.toUpper() + clave;
    return ArchivoIni::Compartido().LeerIni(ArchivoIni::NombreArchivoSuite(), seccion, clave, porDefecto);
}

// The look's sheet, or an empty text when its file is missing or unreadable.
// The pictures a sheet names ("url(estilos:flecha-oscura.svg)") are looked
// for beside it.
QString LeerHoja(int estilo)
{
    const QString relativa = ArchivoEstilo(estilo);
    const qsizetype barra = relativa.indexOf(u'/');
    const QString carpeta = ContextoAplicacion::Compartido().CarpetaDe(relativa.left(barra));
    // The suite names files without regard to letter case, folders too.
    const QString carpetaEstilos = Archivos::Ubicar(carpeta, relativa.left(barra));
    QFile archivo(Archivos::Ubicar(carpetaEstilos + u'/', relativa.mid(barra + 1)));
    if (!archivo.open(QIODevice::ReadOnly))
        return {};
    QDir::setSearchPaths(QStringLiteral("estilos"), {carpetaEstilos});
    return QString::fromUtf8(archivo.readAll());
}

void PonerHoja(QWidget *ventana, const QString &hoja)
{
    if (hoja.isEmpty()) {
        if (!ventana->styleSheet().isEmpty())
            ventana->setStyleSheet(QString());
        return;
    }
    // Under a style sheet Qt stops handing a parent's font and palette down
    // to its children unless told to keep doing it; the windows rely on it
    // (the lookup's list gives its bold type to its column headers, and the
    // look's colours reach every control through the window's palette).
    QCoreApplication::setAttribute(Qt::AA_UseStyleSheetPropagationInWidgetStyles);
    if (ventana->styleSheet() != hoja)
        ventana->setStyleSheet(hoja);
    // The look's colours: a carrier polished under the sheet, read, and gone.
    ColoresTema colores(ventana);
    colores.hide();
    colores.ensurePolished();
    ventana->setPalette(colores.Paleta(ventana->palette()));
}

} // namespace

AjustesTema LeerAjustesTema()
{
    const Cadenas &cadenas = Cadenas::Compartida();
    AjustesTema ajustes;
    ajustes.fuente = cadenas.Recortar(LeerAjuste(QStringLiteral("Font"), QStringLiteral("Segoe UI")));
    ajustes.tamano = cadenas.ValorNumerico(cadenas.Recortar(LeerAjuste(QStringLiteral("FontSize"), QStringLiteral("9"))));
    ajustes.estilo = cadenas.ValorEntero(LeerAjuste(QStringLiteral("Styles"), QStringLiteral("4")));
    return ajustes;
}

QString ArchivoEstilo(int estilo)
{
    switch (estilo) {
    case 1:
        return QStringLiteral("Styles/Celeste.qss");
    case 2:
        return QStringLiteral("Styles/Arena.qss");
    case 3:
        return QStringLiteral("Styles/Pizarra.qss");
    case 4:
        return QStringLiteral("Styles/Aluminio.qss");
    default:
        return QStringLiteral("Styles/Ambar.qss");
    }
}

void AplicarTema(QWidget *ventana)
{
    if (!ventana)
        return;
    const AjustesTema ajustes = LeerAjustesTema();
    PonerHoja(ventana, LeerHoja(ajustes.estilo));

    // "Segoe UI", the suite's font, is not on a Debian machine: Qt's font
    // matching (fontconfig) gives DejaVu Sans for it, the same face Qt's own
    // default "Sans Serif" resolves to here, so the windows keep the layout
    // they were made with. DejaVu Sans is the wider of the two, so a text that
    // fits here fits with Segoe UI too; the layouts size every control from
    // the face really used, whichever it is.
    auto *seguidor = ventana->findChild<SeguidorTema *>(QString(), Qt::FindDirectChildrenOnly);
    if (seguidor)
        seguidor->Ajustar(ajustes);
    else
        seguidor = new SeguidorTema(ventana, ajustes);
    seguidor->Seguir(ventana);
    for (QWidget *w : ventana->findChildren<QWidget *>()) {
        if (w->window() != ventana)
            continue;
        PonerFuente(w, ajustes);
        seguidor->Seguir(w);
    }
}

#include "Tema.moc"
