/*
 * Keeps a words box over the lookup's title that hides loaded rows as the operator types. Each
 * text change, sort or reload runs Filtrar over every row and the shown columns, and F5 hands the
 * words to the buscarEnBase callback. Abrir places the box over the title widget; Cerrar empties
 * it and gives the focus back to the list.
 */
#include "FiltroPalabras.h"

#include "ModeloConsulta.h"
#include "PalabrasConsulta.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QShortcut>
#include <QTableView>

FiltroPalabras::FiltroPalabras(QWidget *ventana, QTableView *lista, ModeloConsulta *modelo, QWidget *titulo)
    : QObject(ventana), m_lista(lista), m_modelo(modelo), m_titulo(titulo)
{
    // The box is a sibling of the title, so the title's geometry places it exactly over it.
    m_caja = new QLineEdit(titulo->parentWidget());
    m_caja->setObjectName(QStringLiteral("TxtPalabras"));
    m_caja->setClearButtonEnabled(true);
    m_caja->setPlaceholderText(QStringLiteral("Palabras en cualquier columna (F5 busca en toda la tabla, Esc cierra)"));
    m_caja->setToolTip(m_caja->placeholderText());
    m_caja->hide();
    connect(m_caja, &QLineEdit::textChanged, this, &FiltroPalabras::Filtrar);

    auto *abrir = new QShortcut(QKeySequence::Find, ventana);
    connect(abrir, &QShortcut::activated, this, &FiltroPalabras::Abrir);
    // Widget-context shortcuts fire only while the box has focus, so Escape, Down and F5 keep
    // their meaning in the list and in the column boxes.
    const auto enCaja = [this](QKeySequence tecla, auto accion) {
        auto *atajo = new QShortcut(tecla, m_caja);
        atajo->setContext(Qt::WidgetShortcut);
        connect(atajo, &QShortcut::activated, this, accion);
    };
    enCaja(QKeySequence(Qt::Key_Escape), [this] { Cerrar(); });
    enCaja(QKeySequence(Qt::Key_Down), [this] { m_lista->setFocus(); });
    enCaja(QKeySequence(Qt::Key_F5), [this] {
        const QString texto = m_caja->text();
        if (texto.trimmed().isEmpty() || !buscarEnBase)
            return;
        if (buscarEnBase(texto, ColumnasVisibles())) {
            // The loaded rows are those of the words now: the box empties, as a column's does.
            const QSignalBlocker bloqueo(m_caja);
            m_caja->clear();
        }
    });
    // A sort or a new load gives the rows new places: the words are applied again.
    connect(modelo, &QAbstractItemModel::modelReset, this, &FiltroPalabras::Filtrar);
    connect(modelo, &QAbstractItemModel::layoutChanged, this, &FiltroPalabras::Filtrar);
}

void FiltroPalabras::Abrir()
{
    m_caja->setGeometry(m_titulo->geometry());
    m_caja->show();
    m_caja->raise();
    m_caja->setFocus();
    m_caja->selectAll();
}

void FiltroPalabras::Cerrar()
{
    m_caja->clear();
    m_caja->hide();
    m_lista->setFocus();
}

QList<int> FiltroPalabras::ColumnasVisibles() const
{
    QList<int> columnas;
    for (int c = 0; c < m_modelo->columnCount(); ++c)
        if (!m_lista->isColumnHidden(c) && m_lista->columnWidth(c) > 0)
            columnas << c;
    return columnas;
}

void FiltroPalabras::Filtrar()
{
    // With no accent callback set, accents are compared as typed.
    const PalabrasConsulta palabras(m_caja->text(), sinAcentos && sinAcentos());
    const QList<int> columnas = ColumnasVisibles();
    const int filas = m_modelo->rowCount();
    int primera = -1;
    for (int f = 0; f < filas; ++f) {
        const bool queda =
            palabras.Vacio()
            || palabras.EnFila(int(columnas.size()), [&](int c) { return m_modelo->Texto(f, columnas.at(c)); });
        // Only rows whose state changes are touched, so a keystroke over thousands of unchanged
        // rows sets none.
        if (m_lista->isRowHidden(f) == queda)
            m_lista->setRowHidden(f, !queda);
        if (queda && primera < 0)
            primera = f;
    }
    // The first row left is the one Enter would choose.
    const QModelIndex actual = m_lista->currentIndex();
    // The selection moves only off a hidden or missing current row; when every row is hidden,
    // primera stays -1 and the selection is left alone.
    if (primera >= 0 && (!actual.isValid() || m_lista->isRowHidden(actual.row())))
        m_lista->selectRow(primera);
}
