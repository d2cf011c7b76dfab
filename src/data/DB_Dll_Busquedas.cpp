// Single-row questions asked of the company database by value.

#include "DB_Dll.h"

#include "suite/DialogoOperador.h"
#include "suite/Pasos.h"

#include <QRegularExpression>

namespace {

constexpr auto CI = Qt::CaseInsensitive;

// A lone quote as the type means the same as 8. Other types are compared as their trimmed text, so
// the number 8 and the text "8" match.
QString tipoDe(const QVariant &tipo)
{
    const QString t = tipo.toString().trimmed();
    return t == u"'" ? QStringLiteral("8") : t;
}

// These are the type codes this file treats as numbers; their values go through numeroInicial.
bool esNumerico(const QString &tipo)
{
    return tipo == u"3" || tipo == u"4" || tipo == u"5";
}

// The leading number of a text, blanks inside it ignored; 0 when there is none.
QString numeroInicial(const QString &texto)
{
    // For example, " 1 2.5 kg" loses its blanks to become "12.5kg", the pattern takes "12.5", and
    // the result is "12.5". "1e3x" gives "1000" and "abc" gives "0". The value is printed again
    // from a double, so "007." gives "7".
    static const QRegularExpression numero(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?"));
    QString compacto = texto;
    compacto.remove(u' ').remove(u'\t');
    const auto m = numero.match(compacto);
    if (!m.hasMatch())
        return QStringLiteral("0");
    return QString::number(m.captured(0).toDouble(), 'g', 15);
}

// A text value inside quotes, its own quotes doubled, so a value typed by the
// operator (a user name, a key) can never end the literal early.
QString textoEntreComillas(const QString &valor)
{
    // For example, it's becomes 'it''s'.
    return u'\'' + QString(valor).replace(u'\'', QStringLiteral("''")) + u'\'';
}

// The value of a date, number or other non-text key as the statement takes it.
QString valorSinComillas(const QString &tipo, const QString &valor)
{
    // Type 7 keeps the trimmed value with one trailing blank, numeric types take only the leading
    // number, and any other type is inserted as given.
    if (tipo == u"7")
        return valor.trimmed() + u' ';
    return esNumerico(tipo) ? numeroInicial(valor) : valor;
}

// A lookup the operator leaves answers "not found".
template <typename T>
Pasos::Accion alSalir(Pasos::Accion accion, T &resultado, const T &vacio)
{
    // Only Salir resets the result; every other action passes through unchanged.
    if (accion == Pasos::Accion::Salir)
        resultado = vacio;
    return accion;
}

double numeroDe(const QVariant &v)
{
    // Null counts as 0, and text is read with the suite's number conversion rather than
    // QVariant's.
    if (v.isNull())
        return 0;
    if (v.typeId() == QMetaType::QString)
        return Cadenas::Compartida().ValorNumerico(v.toString());
    return v.toDouble();
}

QVariant valorSegunTipo(const QVariant &valor, const QVariant &tipo)
{
    // Type 7 returns the field as ValorCampo gives it; any other type, an empty one included,
    // turns it into a number.
    const QVariant seguro = Cadenas::Compartida().ValorCampo(valor);
    if (tipo.toString().trimmed() == u"7")
        return seguro;
    return numeroDe(seguro);
}

} // namespace

int DB_Dll::TratarErrorBusqueda(const ErrorEjecucion &e, qint16 &contador)
{
    // The errors of this object's own connection: the statistics database's
    // lookups must not read the company connection's.
    const db::Errors &errores = gCnn().Errors();
    // A network error on this connection goes first to the lost-connection procedure; when that
    // asks for a rerun, vbRetry is returned without asking the operator. Any other error is shown
    // with Abort, Retry and Ignore, and the button pressed is returned. The counter belongs to the
    // calling lookup and lasts through its reruns.
    if (errores.Count() > 0 && errores.Item(0).NativeError == db::Nativo::ErrorDeRed
        && ProcedimientoConexionPerdida(contador))
        return DialogoOperador::vbRetry;
    return Operador().MsgBox(e.Description, DialogoOperador::vbAbortRetryIgnore | DialogoOperador::vbCritical,
                             QStringLiteral("Aviso al Operador"));
}

bool DB_Dll::ExisteEnTabla(const QString &Tabla, const QString &ValorBuscado, const QString &Campo,
                           db::Recordset *LRCS, const QVariant &Tipodato, const QString &Condicion, bool SoloLectura)
{
    QString sentencia;
    bool resultado = false;
    qint16 contador = 0;
    const QString tipo = tipoDe(Tipodato);
    Pasos::Ejecutar(
        {
            [&] {
                // There are three forms of statement. A given Condicion replaces the key test, and
                // WHERE is added unless it already contains " WHERE " with blanks around it. Type
                // 8 compares the trimmed column with the trimmed, quoted value. Other types
                // compare the column with the unquoted value. For example, table T with Condicion
                // "activo = 1" gives SELECT TOP 1 * FROM T with(nolock)  WHERE activo = 1.
                if (!Condicion.isEmpty()) {
                    sentencia = QStringLiteral("SELECT TOP 1 * FROM ") + Tabla + QStringLiteral(" with(nolock) ")
                        + (Condicion.contains(QStringLiteral(" WHERE "), CI) ? QStringLiteral(" ")
                                                                             : QStringLiteral(" WHERE "))
                        + Condicion;
                } else if (tipo == u"8") {
                    sentencia = QStringLiteral("SELECT TOP 1  * FROM ") + Tabla
                        + QStringLiteral(" with(nolock)  WHERE LTRIM(RTRIM(") + Campo + QStringLiteral(")) =")
                        + textoEntreComillas(ValorBuscado.trimmed());
                } else {
                    const QString valor = valorSinComillas(tipo, ValorBuscado);
                    sentencia = QStringLiteral("SELECT TOP 1 * FROM ") + Tabla + QStringLiteral(" with(nolock)  WHERE ")
                        + Campo + QStringLiteral(" = ") + valor;
                }
            },
            [&] { sentencia = SS_TSinonimos(sentencia); },
            [&] {
                // The caller's recordset is closed and reopened on this statement, so after a hit
                // it stands on the found row; with SoloLectura false it keeps the cursor and lock
                // it had. Only the private recordset's statement goes through ORACLE_Dicc.
                if (LRCS) {
                    if (LRCS->State() != db::adStateClosed)
                        LRCS->Close();
                    const qint32 cursor = SoloLectura ? db::adOpenForwardOnly : LRCS->CursorType();
                    const qint32 bloqueo = SoloLectura ? db::adLockReadOnly : LRCS->LockType();
                    LRCS->Open(sentencia, gCnn(), cursor, bloqueo);
                    // Bof false means the statement returned at least one row.
                    resultado = !LRCS->Bof();
                } else {
                    db::Recordset privado;
                    privado.Open(ORACLE_Dicc(sentencia), gCnn(), db::adOpenForwardOnly, db::adLockReadOnly);
                    resultado = !privado.Bof();
                    privado.Close();
                }
            },
        },
        [&](const ErrorEjecucion &e) {
            // The answer, mapped by Pasos::SegunRespuesta, tells Pasos::Ejecutar how to go on;
            // when it is Salir, the lookup reports false.
            return alSalir(Pasos::SegunRespuesta(TratarErrorBusqueda(e, contador)), resultado, false);
        });
    return resultado;
}

bool DB_Dll::ExisteEnTablaST(const QString &Tabla, const QString &ValorBuscado, const QString &Campo,
                             db::Recordset *LRCS, const QVariant &Tipodato, const QString &Condicion,
                             bool SoloLectura)
{
    QString sentencia;
    bool resultado = false;
    qint16 contador = 0;
    const QString tipo = tipoDe(Tipodato);
    Pasos::Ejecutar(
        {
            [&] {
                // Unlike ExisteEnTabla, this statement has no TOP 1, no synonym replacement and no
                // trimming of text keys, so a padded value must match exactly, and the caller's
                // recordset holds every matching row.
                if (!Condicion.isEmpty()) {
                    sentencia = QStringLiteral("SELECT * FROM ") + Tabla + QStringLiteral(" with(nolock)  ")
                        + (Condicion.contains(QStringLiteral(" WHERE "), CI) ? QStringLiteral(" ")
                                                                             : QStringLiteral(" WHERE "))
                        + Condicion;
                } else if (tipo == u"8") {
                    sentencia = QStringLiteral("SELECT * FROM ") + Tabla + QStringLiteral(" with(nolock)   WHERE ")
                        + Campo + QStringLiteral(" =") + textoEntreComillas(ValorBuscado);
                } else {
                    const QString valor = valorSinComillas(tipo, ValorBuscado);
                    sentencia = QStringLiteral("SELECT * FROM ") + Tabla + QStringLiteral(" with(nolock)   WHERE ")
                        + Campo + QStringLiteral(" = ") + valor;
                }
            },
            [&] {
                db::Recordset privado;
                // Without a caller's recordset, a local one is used, and it is always opened
                // forward-only and read-only.
                db::Recordset &rs = LRCS ? *LRCS : privado;
                if (rs.State() != db::adStateClosed)
                    rs.Close();
                const qint32 cursor = SoloLectura || !LRCS ? db::adOpenForwardOnly : rs.CursorType();
                const qint32 bloqueo = SoloLectura || !LRCS ? db::adLockReadOnly : rs.LockType();
                rs.Open(sentencia, gCnn(), cursor, bloqueo);
                resultado = !rs.Bof();
            },
        },
        [&](const ErrorEjecucion &e) {
            return alSalir(Pasos::SegunRespuesta(TratarErrorBusqueda(e, contador)), resultado, false);
        });
    return resultado;
}

QVariant DB_Dll::DatosTabla(const QString &Tabla, const QString &ValorBuscado, const QString &CampoDevuelto,
                            const QString &Campo, const QVariant &Tipodato, const QString &Condicion, bool UsaTrim,
                            bool IgnoraError)
{
    QString sentencia;
    QVariant resultado = QString();
    db::Recordset rs;
    qint16 contador = 0;
    const QString tipo = tipoDe(Tipodato);
    // A nonblank Condicion is joined to the key test with AND; for example, "activo = 1" becomes "
    // AND activo = 1".
    const QString condicion = Condicion.trimmed().isEmpty() ? QString() : QStringLiteral(" AND ") + Condicion;
    Pasos::Ejecutar(
        {
            [&] {
                sentencia = QStringLiteral("SELECT TOP 1 * FROM ") + Tabla;
                // Type 8 quotes the value and trims both sides when UsaTrim is set; type 7 wraps
                // the trimmed value in # marks; numeric types use the leading number; other types
                // use the raw value.
                if (tipo == u"8" && UsaTrim)
                    sentencia += QStringLiteral(" with(nolock)  WHERE LTRIM(RTRIM(") + Campo + QStringLiteral(")) =")
                        + textoEntreComillas(ValorBuscado.trimmed()) + u' ' + condicion;
                else if (tipo == u"8")
                    sentencia += QStringLiteral(" with(nolock)  WHERE ") + Campo + QStringLiteral(" =")
                        + textoEntreComillas(ValorBuscado) + u' ' + condicion;
                else if (tipo == u"7")
                    sentencia += QStringLiteral(" with(nolock)  WHERE ") + Campo + QStringLiteral(" = #")
                        + ValorBuscado.trimmed() + QStringLiteral("# ") + condicion;
                else
                    sentencia += QStringLiteral(" with(nolock)  WHERE ") + Campo + QStringLiteral(" = ")
                        + (esNumerico(tipo) ? numeroInicial(ValorBuscado) : ValorBuscado) + condicion;
            },
            [&] { AbrirRecordset(sentencia, rs, nullptr, db::adOpenForwardOnly, db::adLockReadOnly, -1, true); },
            [&] {
                // A closed recordset and a missing row both give an empty text, the same result as
                // an empty field.
                resultado = rs.State() == db::adStateOpen && !rs.Eof()
                    ? Cadenas::Compartida().ValorCampo(rs.Fields(CampoDevuelto).Value())
                    : QVariant(QString());
            },
            [&] { CierraRecordset(rs); },
        },
        [&](const ErrorEjecucion &e) {
            // With IgnoraError, any failure gives an empty text at once, without asking the
            // operator or running the lost-connection procedure.
            if (IgnoraError) {
                resultado = QString();
                return Pasos::Accion::Salir;
            }
            return alSalir(Pasos::SegunRespuesta(TratarErrorBusqueda(e, contador)), resultado, QVariant(QString()));
        });
    return resultado;
}

QVariant DB_Dll::BuscaMaximo(const QString &QueTabla, const QString &QueCampo, const QVariant &Tipo,
                             QVariant *Condicion)
{
    QVariant sinCondicion;
    // When the caller passes a variant, the condition is read and extended through it, so the
    // caller sees the exclusion this method may add.
    QVariant &condicion = Condicion ? *Condicion : sinCondicion;
    for (;;) {
        QString sentencia = QStringLiteral("SELECT MAX(") + QueCampo + QStringLiteral(") AS MAYOR FROM ") + QueTabla;
        if (!condicion.isNull())
            sentencia += QStringLiteral(" WHERE ") + condicion.toString().trimmed();
        db::Recordset rs;
        rs.Open(sentencia, gCnn(), db::adOpenForwardOnly, db::adLockReadOnly);
        // An aggregate query without grouping returns one row even on an empty table, so a NULL
        // maximum goes on to valorSegunTipo.
        if (rs.Eof())
            return QString();
        const QVariant mayor = rs.Fields(QStringLiteral("MAYOR")).Value();
        // Article codes that begin with "0" never give the maximum when others exist.
        if (QueTabla.compare(QStringLiteral("V_MA_ARTICULOS"), CI) == 0
            && Cadenas::Compartida().ValorCampo(mayor).toString().trimmed().startsWith(u'0')
            && !condicion.toString().contains(QStringLiteral("substring(ltrim(idarticulo),1,1)<>'0'"))) {
            // The text added here is exactly what the test above looks for, so at most one extra
            // query runs. For example, when every article code starts with 0, the exclusion is
            // added and whatever the second query yields is returned.
            const QString actual = condicion.toString();
            condicion = actual.isEmpty() ? QStringLiteral(" substring(ltrim(idarticulo),1,1)<>'0'")
                                          : actual + QStringLiteral(" and substring(ltrim(idarticulo),1,1)<>'0'");
            continue;
        }
        return valorSegunTipo(mayor, Tipo);
    }
}

QVariant DB_Dll::BuscaMinimo(const QString &QueTabla, const QString &QueCampo, const QVariant &Tipo,
                             const QVariant &Condicion)
{
    // Unlike BuscaMaximo, this reads with(nolock), adds the condition untrimmed and has no article
    // rule.
    QString sentencia = QStringLiteral("SELECT MIN(") + QueCampo + QStringLiteral(") AS MENOR FROM ") + QueTabla
        + QStringLiteral("  with(nolock) ");
    if (!Condicion.isNull())
        sentencia += QStringLiteral(" WHERE ") + Condicion.toString();
    db::Recordset rs;
    rs.Open(sentencia, gCnn(), db::adOpenForwardOnly, db::adLockReadOnly);
    if (rs.Eof())
        return QString();
    return valorSegunTipo(rs.Fields(QStringLiteral("MENOR")).Value(), Tipo);
}

// The type argument is ignored: the maximum always goes through numeroDe, and a condition is added
// only when its text is non-empty.
QVariant DB_Dll::BuscaUltimoCodigo(const QString &QueTabla, const QString &QueCampo, const QVariant &,
                                   const QVariant &Condicion)
{
    QString sentencia = QStringLiteral("SELECT MAX(") + QueCampo + QStringLiteral(") AS MAYOR FROM ") + QueTabla;
    if (!Condicion.toString().isEmpty())
        sentencia += QStringLiteral(" WHERE ") + Condicion.toString();
    db::Recordset rs;
    rs.Open(sentencia, gCnn(), db::adOpenForwardOnly, db::adLockReadOnly);
    if (rs.Eof())
        return QString();
    return numeroDe(Cadenas::Compartida().ValorCampo(rs.Fields(QStringLiteral("MAYOR")).Value()));
}
