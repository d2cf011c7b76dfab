// The text operations of the data-access class: dialect and synonym rewriting,
// ADO type tests, object-name operations, SQL literals. None touches the database.

#include "DB_Dll.h"

#include "suite/LibreriaSuite.h"
#include "suite/Plataforma.h"
#include "suite/Sesion.h"

#include <QRegularExpression>

namespace {

// Every search and replacement in this file's helpers ignores case.
constexpr auto CI = Qt::CaseInsensitive;

bool contiene(const QString &texto, QStringView buscado)
{
    return texto.contains(buscado, CI);
}

// Works on its own copy of `texto` and replaces every occurrence, ignoring case. The caller gets
// the result back and its own string is left unchanged.
QString reemplazar(QString texto, const QString &buscado, const QString &nuevo)
{
    return texto.replace(buscado, nuevo, CI);
}

// A quoted value that reads as a date in the session's regional order (day,
// month and year with "/", "-" or "."; four- or two-digit year), or an ISO date.
QDate fechaDeLiteral(const QString &valor)
{
    // The `\2` back-reference makes both separators the same, so "12/05-2024" is not read as a
    // date.
    static const QRegularExpression regional(QStringLiteral("^(\\d{1,2})([/.-])(\\d{1,2})\\2(\\d{4}|\\d{2})$"));
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})$"));
    // The ISO form is tried first. Its fields go straight into QDate, so an impossible date such
    // as "2024-13-01" gives an invalid date and the caller leaves the literal alone.
    if (const auto m = iso.match(valor); m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const auto m = regional.match(valor);
    if (!m.hasMatch())
        return {};
    const int a = m.captured(1).toInt(), b = m.captured(3).toInt();
    // The year and the number of digits it was written with are passed on, so a two-digit year can
    // be widened.
    const int anio = AnioCompleto(m.captured(4).toInt(), m.capturedLength(4));
    // With "mdy", "05/12/2024" gives 12 May 2024; with any other order it gives 5 December 2024. A
    // field out of range gives an invalid date.
    return Plataforma::Configuracion().ordenFecha == u"mdy" ? QDate(anio, a, b) : QDate(anio, b, a);
}

// Turns a "TOP n" row limit into a ROWNUM condition. For example, "SELECT TOP 10 a FROM t WHERE
// x=1 ORDER BY a" becomes "SELECT  a FROM t WHERE x=1 … AND ROWNUM <= 10  ORDER BY a" (with extra
// blanks). The caller passes the same statement as `valor` and `texto`.
QString limiteDeFilasOracle(const QString &valor, const QString &texto)
{
    // The first "top" is taken, ignoring case. The caller only gets here after finding "top ".
    const qsizetype top = texto.indexOf(QStringLiteral("top"), 0, CI);
    const QString antes = texto.left(top);
    const QString despues = texto.mid(top + 3).trimmed();
    // The word right after TOP is the row count. Everything after that word becomes `resto`, the
    // rest of the statement.
    const qsizetype blanco = despues.indexOf(u' ');
    const QString cantidad = blanco < 0 ? despues : despues.left(blanco);
    QString resto = blanco < 0 ? QString() : despues.mid(blanco + 1).trimmed();

    QString cola1, cola2;
    // A GROUP BY tail takes precedence and carries any ORDER BY that follows it. ORDER BY is
    // looked for alone only when there is no GROUP BY.
    if (const qsizetype g = valor.indexOf(QStringLiteral(" GROUP BY "), 0, CI); g >= 0)
        cola1 = valor.mid(g);
    else if (const qsizetype o = valor.indexOf(QStringLiteral("ORDER BY "), 0, CI); o >= 0)
        cola2 = valor.mid(o);
    // If the statement already has a WHERE, the limit is joined to it with AND; otherwise the
    // limit starts its own WHERE.
    const QString condicion = (contiene(valor, u" WHERE ") ? QStringLiteral(" AND ROWNUM <= ")
                                                           : QStringLiteral(" WHERE ROWNUM <= "))
        + cantidad;
    // The tail is cut out of `resto` so it can be put back after the ROWNUM condition, where
    // Oracle needs the WHERE to come first.
    if (!cola1.trimmed().isEmpty())
        resto = reemplazar(resto, cola1.trimmed(), QStringLiteral(" "));
    if (!cola2.trimmed().isEmpty())
        resto = reemplazar(resto, cola2.trimmed(), QStringLiteral(" "));
    return antes + u' ' + resto + u' ' + condicion + u' ' + cola1 + u' ' + cola2;
}

// Quote positions are found in the untouched copy `original`, so the replacements made in `texto`
// never shift the scan. Each date literal becomes TO_DATE: '2024-05-12' turns into
// TO_DATE('12/05/2024','DD/MM/YYYY').
QString fechasOracle(QString texto)
{
    const QString original = texto;
    qsizetype pos = 0;
    for (;;) {
        const qsizetype q1 = original.indexOf(u'\'', pos);
        if (q1 < 0)
            break;
        const qsizetype q2 = original.indexOf(u'\'', q1 + 1);
        // An apostrophe with no closing partner stops the rewrite with LlamadaNoValida.
        if (q2 < 0)
            ErrorEjecucion::Lanzar(Errores::LlamadaNoValida,
                                   QStringLiteral("Llamada a procedimiento o argumento no válido"));
        const QString valor = original.mid(q1 + 1, q2 - q1 - 1);
        // `replace` rewrites every copy of that same quoted literal at once, and it is
        // case-sensitive.
        if (const QDate fecha = fechaDeLiteral(valor); fecha.isValid())
            texto.replace(u'\'' + valor + u'\'',
                          QStringLiteral("TO_DATE('") + fecha.toString(QStringLiteral("dd/MM/yyyy"))
                              + QStringLiteral("','DD/MM/YYYY')"));
        pos = q2 + 1;
    }
    // A literal that was already inside TO_DATE(…,'DD/MM/YYYY') got wrapped a second time. These
    // two replacements peel off the outer call.
    if (contiene(texto, u"TO_DATE(TO_DATE(")) {
        texto = reemplazar(texto, QStringLiteral("TO_DATE(TO_DATE("), QStringLiteral("TO_DATE("));
        texto = reemplazar(texto, QStringLiteral("'DD/MM/YYYY'),'DD/MM/YYYY')"), QStringLiteral("'DD/MM/YYYY')"));
    }
    return texto;
}

// Turns the style number 103 into Oracle's format text. This only works after CONVERT(NVARCHAR,
// has become TO_CHAR(: "TO_CHAR( f, 103)" becomes "TO_CHAR( f, 'DD/MM/YYYY')". A 103 whose nearest
// "(" belongs to anything else is kept.
QString estilo103Oracle(QString texto)
{
    qsizetype pos = 0;
    for (;;) {
        const qsizetype p = texto.indexOf(QStringLiteral("103"), pos);
        if (p < 0)
            break;
        const qsizetype parentesis = texto.lastIndexOf(u'(', p);
        // The `>= 7` test ensures there are seven characters before the parenthesis, so `mid` can
        // read the whole "TO_CHAR(".
        if (parentesis >= 7 && texto.mid(parentesis - 7, 8).compare(QStringLiteral("TO_CHAR("), CI) == 0)
            texto.replace(p, 3, QStringLiteral("'DD/MM/YYYY'"));
        // The scan resumes after the three digits whether or not they were replaced. The inserted
        // format text holds no "103".
        pos = p + 3;
    }
    return texto;
}

// One synonym group: the name after a blank, "(" or "," (and "{" where given),
// followed by a blank or a dot, gets the "SS_" synonym.
QString aplicarSinonimo(QString texto, const QString &nombre, const QString &sinonimo, bool conLlave)
{
    // The name is matched only between these delimiters. "FROM MA_CUENTAS WHERE" is renamed, but
    // "MA_CUENTAS_X", and the name at the very end of the statement, are not. A comma before the
    // name counts only when a dot follows it.
    const QList<std::pair<QString, QString>> formas = {
        {u' ' + nombre + u' ', u' ' + sinonimo + u' '}, {u'(' + nombre + u' ', u'(' + sinonimo + u' '},
        {u' ' + nombre + u'.', u' ' + sinonimo + u'.'}, {u'(' + nombre + u'.', u'(' + sinonimo + u'.'},
        {u',' + nombre + u'.', u',' + sinonimo + u'.'},
    };
    for (const auto &[buscado, nuevo] : formas)
        texto = reemplazar(texto, buscado, nuevo);
    if (conLlave)
        texto = reemplazar(texto, u'{' + nombre + u'.', u'{' + sinonimo + u'.');
    return texto;
}

// Programs of the suite that see the real depot and family views.
bool ejecutableEntre(std::initializer_list<const char *> nombres)
{
    // Compared with the running program's name, ignoring case.
    const QString propio = ContextoAplicacion::Compartido().NombreEjecutable();
    for (const char *n : nombres)
        if (propio.compare(QLatin1String(n), CI) == 0)
            return true;
    return false;
}

QString textoDeTipo(const QVariant &tipo)
{
    return tipo.toString().trimmed();
}

// The type may come as a number or as numeric text with blanks, such as " 135 ". Anything that
// does not read as an integer, including a null variant, gives false.
bool tipoEntre(const QVariant &tipo, std::initializer_list<int> tipos)
{
    bool ok = false;
    const int n = textoDeTipo(tipo).toInt(&ok);
    if (!ok)
        return false;
    for (int t : tipos)
        if (t == n)
            return true;
    return false;
}

} // namespace

// Rewrites a SQL Server statement into Oracle's dialect. It does this only on an Oracle
// connection; on any other connection the text comes back unchanged.
QString DB_Dll::ORACLE_Dicc(const QString &Valor) const
{
    if (!EsConexionOracle())
        return Valor;
    // With fewer than two words the text is taken as a lone function name, and only LEN is
    // translated.
    if (Cadenas::Compartida().ContarPalabras(Valor) < 2)
        return Valor.compare(QStringLiteral("LEN"), CI) == 0 ? QStringLiteral("LENGTH") : Valor;

    QString r = Valor;
    if (contiene(r, u"top "))
        r = limiteDeFilasOracle(Valor, r);
    // LEN is found only after a blank, with zero to four blanks before its parenthesis.
    for (const char *len : {" LEN(", " LEN (", " LEN  (", " LEN   (", " LEN    ("})
        r = reemplazar(r, QLatin1String(len), QStringLiteral(" LENGTH("));
    // Every bracket becomes a double quote, including brackets inside literals.
    r.replace(u'[', u'"').replace(u']', u'"');
    r = fechasOracle(r);
    r = reemplazar(r, QStringLiteral("Charindex"), QStringLiteral("InStr"));
    r = reemplazar(r, QStringLiteral("CONVERT(NVARCHAR,"), QStringLiteral("TO_CHAR("));
    r = reemplazar(r, QStringLiteral("CONVERT(INT,"), QStringLiteral("TO_NUMBER("));
    // Only the text from the first "WHERE " on is touched there. "WHERE a = ''" becomes "WHERE a
    // IS NULL ", while the select list keeps its ''.
    if (const qsizetype w = r.indexOf(QStringLiteral("WHERE "), 0, CI); w >= 0) {
        QString cola = r.mid(w);
        cola = reemplazar(cola, QStringLiteral("= ''"), QStringLiteral(" IS NULL "));
        cola = reemplazar(cola, QStringLiteral("=''"), QStringLiteral(" IS NULL "));
        r = r.left(w) + cola;
    }
    // This must come after the CONVERT(NVARCHAR, rewrite, because it looks for the TO_CHAR( that
    // the rewrite produces.
    r = estilo103Oracle(r);
    r = reemplazar(r, QStringLiteral("SUBSTRING("), QStringLiteral("SUBSTR("));
    r = reemplazar(r, QStringLiteral("ISNULL("), QStringLiteral("NVL("));
    return r;
}

// Walks the statement one character at a time, flipping between outside and inside a literal at
// each apostrophe. Text inside a literal is copied as is. Outside, each match (ignoring case) is
// replaced and skipped over. An empty search text returns the statement unchanged; otherwise it
// would match forever without moving.
QString DB_Dll::ReemplazarFueraDeLiterales(const QString &Sentencia, const QString &buscado, const QString &nuevo)
{
    if (buscado.isEmpty())
        return Sentencia;
    QString r;
    r.reserve(Sentencia.size());
    bool enLiteral = false;
    for (qsizetype i = 0; i < Sentencia.size();) {
        const QChar c = Sentencia.at(i);
        if (c == u'\'') {
            // A doubled apostrophe inside a literal is one apostrophe of its text.
            enLiteral = !enLiteral;
            r.append(c);
            ++i;
            continue;
        }
        if (!enLiteral && QStringView(Sentencia).sliced(i).startsWith(buscado, CI)) {
            r.append(nuevo);
            i += buscado.size();
            continue;
        }
        r.append(c);
        ++i;
    }
    return r;
}

// Points the statement at the "SS_" synonyms. Every path ends in SinPrefijoAdmin. An
// administrator, or a statement on MV_ASIENTOS when confidentiality is off, gets no synonyms at
// all.
QString DB_Dll::SS_TSinonimos(const QString &Sentencia) const
{
    if (gEsAdmin)
        return DB_Dll::SinPrefijoAdmin(Sentencia);
    if (contiene(Sentencia, u"MV_ASIENTOS") && !gConfidencialidad)
        return DB_Dll::SinPrefijoAdmin(Sentencia);

    // MA_CUENTAS is the only name also renamed after "{".
    QString r = aplicarSinonimo(Sentencia, QStringLiteral("MA_CUENTAS"), QStringLiteral("SS_MA_CUENTAS"), true);
    // "@admin_" is found ignoring case. The synonym pass leaves "@Admin_MA_CUENTAS" alone, because
    // an underscore comes before the name.
    if (contiene(r, u"@admin_")) {
        // Statements that address the administrator database see the real accounts.
        r = ReemplazarFueraDeLiterales(r, QStringLiteral("@Admin_MA_CUENTAS"), QStringLiteral("MA_CUENTAS"));
        // Every SS_MA_CUENTAS, including those added just above, goes back to the real table.
        r = reemplazar(r, QStringLiteral("SS_MA_CUENTAS"), QStringLiteral("MA_CUENTAS"));
    }
    // The stock programs listed here keep the real depot view.
    if (!ejecutableEntre({"InformeStock", "ControlStock"}))
        r = aplicarSinonimo(r, QStringLiteral("V_TA_DEPOSITO"), QStringLiteral("SS_V_TA_DEPOSITO"), false);
    r = aplicarSinonimo(r, QStringLiteral("MV_ASIENTOS"), QStringLiteral("SS_MV_ASIENTOS"), false);
    if (!ejecutableEntre({"ListaPrecios", "CatalogoArticulos"}))
        r = aplicarSinonimo(r, QStringLiteral("V_TA_FAMILIAS"), QStringLiteral("SS_V_TA_FAMILIAS"), false);
    r = aplicarSinonimo(r, QStringLiteral("V_TA_CAJAS"), QStringLiteral("SS_V_TA_CAJAS"), false);
    // The plain name cannot touch AC_CUENTASDIARIO_CCOSTO, because an underscore follows it there,
    // so these two passes may run in either order.
    r = aplicarSinonimo(r, QStringLiteral("AC_CUENTASDIARIO"), QStringLiteral("SS_AC_CUENTASDIARIO"), false);
    // The database's synonym of this one is spelled with an extra underscore.
    r = aplicarSinonimo(r, QStringLiteral("AC_CUENTASDIARIO_CCOSTO"), QStringLiteral("SS_AC_CUENTAS_DIARIO_CCOSTO"), false);
    return DB_Dll::SinPrefijoAdmin(r);
}

// The test is on the variant read as an integer, so "135" and 135 both count as a date.
bool DB_Dll::adodate(const QVariant &Qtype) { return tipoEntre(Qtype, {7, 133, 134, 135, 137, 64}); }
bool DB_Dll::ADOText(const QVariant &Qtype) { return tipoEntre(Qtype, {8, 129, 130, 200, 201, 202, 203}); }
bool DB_Dll::ADONumeric(const QVariant &Qtype)
{
    return tipoEntre(Qtype, {2, 3, 4, 5, 14, 16, 17, 18, 19, 20, 21, 131});
}
bool DB_Dll::ADOCurrency(const QVariant &Qtype) { return tipoEntre(Qtype, {6}); }
bool DB_Dll::ADOBoolean(const QVariant &Qtype) { return tipoEntre(Qtype, {11}); }
// Gives the quote that a literal of this type needs: one apostrophe for date and text types,
// nothing for the rest.
QString DB_Dll::ADOComilla(const QVariant &Qtype)
{
    return adodate(Qtype) || ADOText(Qtype) ? QStringLiteral("'") : QString();
}

// With no dot the name is returned whole. With one dot, "dbo.T" gives "T" when `rnPart` is set and
// "dbo" when it is not. With more dots, StripOwner drops up to the first dot and also rewrites
// `rsName`: "srv.dbo.T" gives "dbo.T".
QString DB_Dll::stSTF(QString &rsName, bool rnPart)
{
    const qsizetype puntos = rsName.count(u'.');
    if (puntos == 0)
        return rsName;
    if (puntos == 1) {
        const qsizetype p = rsName.indexOf(u'.');
        return rnPart ? rsName.mid(p + 1) : rsName.left(p);
    }
    return StripOwner(rsName);
}

// Only a name with a blank that is not already bracketed gets brackets: "Mi Tabla" becomes "[Mi
// Tabla]".
QString DB_Dll::AddBrackets(const QString &rObjName)
{
    return rObjName.contains(u' ') && !rObjName.startsWith(u'[') ? u'[' + rObjName + u']' : rObjName;
}

QString DB_Dll::StripBrackets(const QString &rsObjName)
{
    // The first and last characters are dropped together, so a closing bracket is taken to end the
    // name.
    return rsObjName.startsWith(u'[') ? rsObjName.mid(1, rsObjName.size() - 2) : rsObjName;
}

// Changes the caller's string in place and returns the same text.
QString DB_Dll::StripOwner(QString &rsTblName)
{
    if (const qsizetype p = rsTblName.indexOf(u'.'); p >= 0)
        rsTblName = rsTblName.mid(p + 1);
    return rsTblName;
}

QString DB_Dll::StripConnect(const QString &rsTblName)
{
    const qsizetype p = rsTblName.indexOf(QStringLiteral("->"));
    // The character just before "->" is dropped too: "Tabla ->c" gives "Tabla". A leading "->"
    // gives an empty name.
    return p < 0 ? rsTblName : rsTblName.left(qMax<qsizetype>(0, p - 1));
}

QString DB_Dll::StripFileName(const QString &rsFileName)
{
    // Paths of either platform: the folder ends at the last separator.
    const qsizetype p = qMax(rsFileName.lastIndexOf(u'\\'), rsFileName.lastIndexOf(u'/'));
    // A bare file name with no separator gives an empty folder. "C:\a\b.txt" gives "C:\a".
    return p < 0 ? QString() : rsFileName.left(p);
}

QVariant DB_Dll::SQLValue(const QVariant &valor, const QString &marca)
{
    const Cadenas &cadenas = Cadenas::Compartida();
    // The "@" mark means a number: null gives "0", and anything else is rounded to four decimals
    // and then trimmed, so 12.5 gives "12.5" and 3 gives "3". A tiny negative that rounds to "-0"
    // gives "0".
    if (marca == u"@") {
        if (valor.isNull())
            return QStringLiteral("0");
        const double numero = cadenas.ValorNumerico(valor.toString());
        QString texto = QString::number(numero, 'f', 4);
        while (texto.contains(u'.') && (texto.endsWith(u'0') || texto.endsWith(u'.')))
            texto.chop(1);
        return cadenas.Reemplazar(texto == u"-0" ? QStringLiteral("0") : texto, QStringLiteral(","),
                                  QStringLiteral("."));
    }
    // Outside numbers, null becomes the unquoted keyword NULL.
    if (valor.isNull())
        return QStringLiteral("NULL");
    // Dates are written in the session's short regional format. Every other value uses its own
    // text.
    QString texto = valor.typeId() == QMetaType::QDate
        ? Plataforma::Configuracion().FechaCorta(valor.toDate())
        : valor.toString();
    if (marca == u"'") {
        // A quote inside the value is doubled, so the value stays one literal
        // whatever an operator or a file put in it.
        return u'\'' + texto.replace(u'\'', QStringLiteral("''")) + u'\'';
    }
    // Any mark other than "@" or an apostrophe returns the text bare.
    return texto;
}

QString DB_Dll::SentenciaAddField(const QString &Tabla, const QString &Campo, const QString &Tipo,
                                  bool PermiteNulos, const std::optional<QString> &ValorDefault)
{
    // For example, ("T", "C", "INT", false, "0") gives "ALTER TABLE dbo.T ADD C INT Not Null
    // CONSTRAINT DF_T_C DEFAULT (0)". Without a default there is no constraint clause.
    QString sentencia = QStringLiteral("ALTER TABLE dbo.") + Tabla + QStringLiteral(" ADD ") + Campo + u' ' + Tipo
        + (PermiteNulos ? QStringLiteral(" Null ") : QStringLiteral(" Not Null "));
    if (ValorDefault)
        sentencia += QStringLiteral(" CONSTRAINT DF_") + Tabla.trimmed() + u'_' + Campo.trimmed()
            + QStringLiteral(" DEFAULT (") + *ValorDefault + u')';
    return sentencia;
}
