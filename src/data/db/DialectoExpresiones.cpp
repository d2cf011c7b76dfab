/*
 * Rewrites SQL Server expressions in a token list into forms the embedded SQLite database reads,
 * each function changing the list in place. unirTextos uses Analisis to class every operand of a
 * "+" chain as text, number or NULL and turns text joins into "||". funciones maps server
 * functions, N'…' literals and @@ variables onto SQLite's, or rejects them. fechasLiterales
 * rewrites date literals set against date columns into ISO text. compararSinMayusculas,
 * compararSinAcentos and prefijoPorIndice add collations, accent-blind matching and index ranges
 * around comparisons and LIKE. Column types come from op.tipoColumna; where it is unset, the steps
 * that need it stop early or give no answer.
 */
#include "ReglasDialecto.h"

#include "suite/Plataforma.h"
#include "suite/Plegado.h"

#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace db::reglas {


// Nula is the class of a bare NULL and is neutral when classes combine; Desconocida means the type
// cannot be told from the tokens or the column types.
enum class Clase { Desconocida, Texto, Numero, Nula };

// Reads tokens by index ranges [a, b) without changing them; it holds references, so it must not
// outlive the options and the list it was given.
struct Analisis
{
    const OpcionesDialecto &op;
    const Tokens &t;

    // Takes a name already upper-cased by the caller; a call to any of these yields text.
    bool esFuncionTexto(const QString &f) const
    {
        static const QSet<QString> texto{"LTRIM", "RTRIM", "TRIM", "UPPER", "LOWER", "SUBSTRING", "SUBSTR",
                                         "LEFT", "RIGHT", "REPLACE", "CHAR", "NCHAR", "STR", "SPACE",
                                         "REPLICATE", "REVERSE", "QUOTENAME"};
        return texto.contains(f);
    }
    // Same for functions that yield numbers, such as DATEDIFF or COUNT.
    bool esFuncionNumero(const QString &f) const
    {
        static const QSet<QString> numero{"LEN", "LENGTH", "CHARINDEX", "INSTR", "COUNT", "SUM", "AVG",
                                          "ABS", "ROUND", "YEAR", "MONTH", "DAY", "DATEDIFF", "FLOOR",
                                          "CEILING", "POWER", "SIGN", "ASCII", "UNICODE", "DATALENGTH"};
        return numero.contains(f);
    }
    // Any type name containing CHAR or TEXT is text; everything else, dates included, counts as a
    // number: "NVARCHAR" is Texto, "DATETIME" is Numero.
    static Clase deTipo(const QString &tipo)
    {
        const QString u = tipo.toUpper();
        if (u.contains(QLatin1String("CHAR")) || u.contains(QLatin1String("TEXT")))
            return Clase::Texto;
        return Clase::Numero;
    }

    // The class of the operand that starts at `a` (and ends before `b`).
    Clase operando(qsizetype a, qsizetype b) const
    {
        if (a >= b)
            return Clase::Desconocida;
        const Token &x = t[a];
        // A leading sign makes a number, as "-x" cannot be text.
        if (x.esSimbolo("-") || x.esSimbolo("+"))
            return Clase::Numero;
        // A top-level *, / or % anywhere in the range makes the operand numeric whatever its first
        // token; operators inside parentheses are left to the recursion.
        int nivel = 0;
        for (qsizetype k = a; k < b; ++k) {
            if (t[k].esSimbolo("("))
                ++nivel;
            else if (t[k].esSimbolo(")"))
                --nivel;
            else if (nivel == 0 && (t[k].esSimbolo("*") || t[k].esSimbolo("/") || t[k].esSimbolo("%")))
                return Clase::Numero;
        }
        if (x.tipo == TipoToken::Cadena)
            return Clase::Texto;
        if (x.tipo == TipoToken::Numero)
            return Clase::Numero;
        if (x.es("NULL"))
            return Clase::Nula;
        // A parenthesized subquery stays unknown; any other parenthesized group is classed as a
        // whole expression.
        if (x.esSimbolo("(")) {
            const qsizetype c = Cierre(t, a);
            if (c < 0)
                return Clase::Desconocida;
            if (a + 1 < c && t[a + 1].es("SELECT"))
                return Clase::Desconocida;
            return expresion(a + 1, c);
        }
        if (x.tipo == TipoToken::Palabra && a + 1 < b && t[a + 1].esSimbolo("(")) {
            const QString f = x.texto.toUpper();
            const qsizetype c = Cierre(t, a + 1);
            // Searching back from the ")" finds the last AS, the one before the target type:
            // CAST(x AS VARCHAR(10)) meets ")", "10", "(" and VARCHAR before AS, and is text.
            if (f == QLatin1String("CAST") && c > 0) {
                for (qsizetype k = c - 1; k > a; --k)
                    if (t[k].es("AS"))
                        return k + 1 < c ? deTipo(t[k + 1].texto) : Clase::Desconocida;
            }
            // In CONVERT the target type is the first argument, two tokens after the name.
            if (f == QLatin1String("CONVERT") && a + 2 < b)
                return deTipo(t[a + 2].texto);
            // These return their first non-null argument, so the first argument whose class is
            // text or number decides: ISNULL(NULL, 'x') is text. When the call does not close, the
            // range end is used as its end.
            if (f == QLatin1String("ISNULL") || f == QLatin1String("COALESCE") || f == QLatin1String("IFNULL")
                || f == QLatin1String("NULLIF")) {
                const qsizetype fin = c < 0 ? b : c;
                int nivel = 0;
                qsizetype desde = a + 2;
                for (qsizetype k = a + 2; k <= fin; ++k) {
                    if (t[k].esSimbolo("("))
                        ++nivel;
                    else if (t[k].esSimbolo(")") && nivel > 0)
                        --nivel;
                    else if (nivel == 0 && (t[k].esSimbolo(",") || k == fin)) {
                        const Clase cl = expresion(desde, k);
                        if (cl == Clase::Texto || cl == Clase::Numero)
                            return cl;
                        desde = k + 1;
                    }
                }
                return Clase::Desconocida;
            }
            if (esFuncionTexto(f))
                return Clase::Texto;
            if (esFuncionNumero(f))
                return Clase::Numero;
            return Clase::Desconocida;
        }
        // For a.b.c only the last name goes to tipoColumna; date columns count as numbers, like
        // numeric ones.
        if (x.esNombre()) {
            qsizetype k = a;
            while (k + 2 < b && t[k + 1].esSimbolo(".") && t[k + 2].esNombre())
                k += 2;
            if (!op.tipoColumna)
                return Clase::Desconocida;
            switch (op.tipoColumna(t[k].nombre())) {
            case TipoDeColumna::Texto: return Clase::Texto;
            case TipoDeColumna::Numero:
            case TipoDeColumna::Fecha: return Clase::Numero;
            default: return Clase::Desconocida;
            }
        }
        return Clase::Desconocida;
    }

    // The class of an expression made of operands joined by "+" or "-".
    Clase expresion(qsizetype a, qsizetype b) const
    {
        // Starting at Nula lets the first operand's class pass through combinar unchanged.
        Clase acumulada = Clase::Nula;
        qsizetype desde = a;
        int nivel = 0;
        for (qsizetype k = a; k <= b; ++k) {
            // CASE … END nests like parentheses, so a "+" inside a CASE is not split here.
            if (k < b && (t[k].esSimbolo("(") || t[k].es("CASE")))
                ++nivel;
            else if (k < b && (t[k].esSimbolo(")") || t[k].es("END")))
                --nivel;
            else if (k == b || (nivel == 0 && (t[k].esSimbolo("+") || t[k].esSimbolo("-")) && k > desde)) {
                // k == b flushes the last operand; k > desde keeps a unary sign inside its
                // operand, where operando reads it as a number.
                const Clase c = operando(desde, k);
                acumulada = combinar(acumulada, c);
                // Text cannot be subtracted, so after any "-" the whole is a number: in 'a' - 'b'
                // + 'c' the class turns Numero at the "-" and stays so.
                if (k < b && t[k].esSimbolo("-"))
                    acumulada = Clase::Numero;
                desde = k + 1;
            }
        }
        return acumulada;
    }

    // Numero beats Texto, as the server adds when either side is a number: combinar(Texto, Numero)
    // is Numero. Text with an unknown side stays text; two unknowns stay unknown.
    static Clase combinar(Clase a, Clase b)
    {
        if (a == Clase::Nula)
            return b;
        if (b == Clase::Nula)
            return a;
        if (a == Clase::Numero || b == Clase::Numero)
            return Clase::Numero;
        if (a == Clase::Texto || b == Clase::Texto)
            return Clase::Texto;
        return Clase::Desconocida;
    }
};

// A chain walking left stops at these, so in "SELECT b + c FROM t" the chain starts at b.
bool esLimiteIzquierdo(const Token &x)
{
    if (x.tipo == TipoToken::Simbolo)
        return x.texto == QLatin1String(",") || x.texto == QLatin1String("(") || x.texto == QLatin1String("||")
            || x.texto == QLatin1String(";") || esComparacion(x);
    return enLista(x, {"SELECT", "DISTINCT", "WHERE", "AND", "OR", "NOT", "ON", "WHEN", "THEN", "ELSE",
                       "SET", "VALUES", "BY", "HAVING", "FROM", "AS", "LIKE", "IN", "IS", "BETWEEN",
                       "RETURN", "CASE", "DEFAULT", "LIMIT"});
}

// Same going right; COLLATE and ESCAPE also end the chain, so a collation name or a LIKE escape is
// never taken as an operand.
bool esLimiteDerecho(const Token &x)
{
    if (x.tipo == TipoToken::Simbolo)
        return x.texto == QLatin1String(",") || x.texto == QLatin1String(")") || x.texto == QLatin1String("||")
            || x.texto == QLatin1String(";") || esComparacion(x);
    return enLista(x, {"FROM", "WHERE", "AND", "OR", "AS", "WHEN", "THEN", "ELSE", "END", "ORDER", "GROUP",
                       "HAVING", "LIKE", "IN", "IS", "BETWEEN", "LIMIT", "UNION", "ESCAPE", "COLLATE"});
}

// Decides, for every "+", whether SQL Server would add or join texts: it joins
// only when both sides are texts; a number on either side makes it a sum.
void unirTextos(Tokens &t, const OpcionesDialecto &op)
{
    // an keeps a reference to t; below, only the text of "+" tokens changes, never the list's
    // length, so the ranges it reads stay valid.
    const Analisis an{op, t};
    // Operators already settled as part of an earlier chain, so each chain is classed once, from
    // its own start.
    QSet<qsizetype> hechos;
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (!t[i].esSimbolo("+") || hechos.contains(i))
            continue;
        // The chain of operands around this "+", at its own nesting level.
        qsizetype a = i;
        int nivel = 0;
        // Closing marks raise the level; an unmatched "(" or CASE ends the chain, so inside "f(a +
        // b)" the chain is just "a + b".
        while (a > 0) {
            const Token &x = t[a - 1];
            if (x.esSimbolo(")") || x.es("END"))
                ++nivel;
            else if (x.esSimbolo("(") || x.es("CASE")) {
                if (nivel == 0)
                    break;
                --nivel;
            } else if (nivel == 0 && esLimiteIzquierdo(x))
                break;
            --a;
        }
        qsizetype b = i + 1;
        nivel = 0;
        // Mirror scan: an unmatched ")" or END ends the chain on the right.
        while (b < t.size()) {
            const Token &x = t[b];
            if (x.esSimbolo("(") || x.es("CASE"))
                ++nivel;
            else if (x.esSimbolo(")") || x.es("END")) {
                if (nivel == 0)
                    break;
                --nivel;
            } else if (nivel == 0 && esLimiteDerecho(x))
                break;
            ++b;
        }
        // Left to right, as the server evaluates them.
        QList<qsizetype> signos;
        QList<QPair<qsizetype, qsizetype>> operandos;
        qsizetype desde = a;
        nivel = 0;
        // Splits at top-level "+" and "-"; k > desde keeps a unary sign with the operand after it.
        for (qsizetype k = a; k < b; ++k) {
            if (t[k].esSimbolo("(") || t[k].es("CASE"))
                ++nivel;
            else if (t[k].esSimbolo(")") || t[k].es("END"))
                --nivel;
            else if (nivel == 0 && (t[k].esSimbolo("+") || t[k].esSimbolo("-")) && k > desde) {
                operandos.append({desde, k});
                signos.append(k);
                desde = k + 1;
            }
        }
        operandos.append({desde, b});
        // Each right operand is set against the accumulated left: 'a' + 'b' + 1 turns the first
        // "+" into "||", leaving Texto, and keeps the second as a sum because 1 is a number.
        Clase acumulada = an.operando(operandos[0].first, operandos[0].second);
        for (qsizetype s = 0; s < signos.size(); ++s) {
            const qsizetype k = signos[s];
            hechos.insert(k);
            const Clase derecha = an.operando(operandos[s + 1].first, operandos[s + 1].second);
            if (t[k].esSimbolo("-")) {
                // A "-" always yields a number, and the sign itself is left as it is.
                acumulada = Clase::Numero;
                continue;
            }
            const bool numero = acumulada == Clase::Numero || derecha == Clase::Numero;
            const bool texto = acumulada == Clase::Texto || derecha == Clase::Texto;
            if (numero) {
                acumulada = Clase::Numero;
            } else if (texto) {
                t[k].texto = QStringLiteral("||");
                acumulada = Clase::Texto;
            } else if (acumulada == Clase::Nula && derecha == Clase::Nula) {
                // NULL + NULL keeps its "+" and stays null.
                acumulada = Clase::Nula;
            } else {
                // Reached when neither side is text or number and they are not both NULL, such as
                // two columns of unknown type; the statement is rejected rather than guessed.
                rechazar(QStringLiteral("No se puede saber si \"+\" suma o une textos en: %1")
                             .arg(Unir(t.mid(a, b - a))));
            }
        }
    }
}

// ---- SQL Server's functions ----

// The arguments of the call whose "(" is at `abre`, as ranges of tokens.
QList<QPair<qsizetype, qsizetype>> argumentos(const Tokens &t, qsizetype abre, qsizetype cierra)
{
    // Each range runs from after "(" or a comma up to the next top-level comma or the ")",
    // excluding both: "LEFT(x, 3)" gives two one-token ranges.
    QList<QPair<qsizetype, qsizetype>> args;
    int nivel = 0;
    qsizetype desde = abre + 1;
    for (qsizetype k = abre + 1; k <= cierra; ++k) {
        if (k < cierra && t[k].esSimbolo("("))
            ++nivel;
        else if (k < cierra && t[k].esSimbolo(")"))
            --nivel;
        else if (k == cierra || (nivel == 0 && t[k].esSimbolo(","))) {
            args.append({desde, k});
            desde = k + 1;
        }
    }
    // "f()" yields a single empty range, which is cleared so that it counts as no arguments.
    if (args.size() == 1 && args[0].first == args[0].second)
        args.clear();
    return args;
}

// Copies the range and gives its first token one leading space; an empty range stays empty.
Tokens tomar(const Tokens &t, QPair<qsizetype, qsizetype> r)
{
    Tokens x = t.mid(r.first, r.second - r.first);
    if (!x.isEmpty())
        x.first().espacio = QStringLiteral(" ");
    return x;
}

// Tokenizes a fragment with one leading space on its first token, ready to be appended to a
// statement.
Tokens texto(const QString &sql)
{
    Tokens x = Tokenizar(sql);
    if (!x.isEmpty())
        x.first().espacio = QStringLiteral(" ");
    return x;
}

// Joins SQL text and token pieces: "$1" … in the pattern are the pieces.
Tokens componer(const QString &patron, const QList<Tokens> &piezas)
{
    Tokens r;
    QString resto = patron;
    while (!resto.isEmpty()) {
        // Text up to each "$" is tokenized as it stands; the digit after the "$" picks a piece.
        const qsizetype p = resto.indexOf(u'$');
        if (p < 0) {
            r += texto(resto);
            break;
        }
        if (p > 0)
            r += texto(resto.left(p));
        // Only one digit is read, so "$1" to "$9" are usable, and each must name a piece that
        // exists. Example: "SUBSTR($1, 1, $2)" joins "SUBSTR(", piece one, ", 1,", piece two and
        // ")".
        const int n = resto.mid(p + 1, 1).toInt();
        r += piezas.at(n - 1);
        // Drops the "$" and its digit.
        resto = resto.mid(p + 2);
    }
    return r;
}

void funciones(Tokens &t, const OpcionesDialecto &op, bool definicion)
{
    // Calls to these are rejected rather than passed on.
    static const QSet<QString> sinEquivalente{
        "DATEADD", "DATEDIFF", "DATEPART", "DATENAME", "STUFF", "PATINDEX", "STR", "REPLICATE",
        "ISNUMERIC", "ISDATE", "NEWID", "OBJECT_ID", "COL_LENGTH", "DB_NAME", "SUSER_SNAME", "USER_NAME",
        "HOST_NAME", "APP_NAME", "IDENT_CURRENT", "DATEFROMPARTS", "EOMONTH", "FORMAT", "TRY_CONVERT",
        "TRY_CAST", "CHOOSE", "IIF", "STRING_AGG", "ROW_NUMBER"};
    // Outside definitions, with op.relojPropio, the current time comes from dc_ahora(); inside a
    // definition, such as a column DEFAULT, SQLite's datetime('now','localtime') is always used.
    const QString ahora = (op.relojPropio && !definicion) ? QStringLiteral("dc_ahora()")
                                                           : QStringLiteral("datetime('now','localtime')");
    // Walking from the end rewrites inner calls before the call holding them copies its arguments:
    // in LEN(LEFT(x, 2)) the LEFT becomes SUBSTR first. A replacement at i shifts only positions
    // already visited.
    for (qsizetype i = t.size() - 1; i >= 0; --i) {
        Token &x = t[i];
        // An N'…' literal loses its N and becomes a plain '…' literal.
        if (x.tipo == TipoToken::Cadena && x.texto.startsWith(u'N', Qt::CaseInsensitive)) {
            x.texto.remove(0, 1);
            continue;
        }
        // @@IDENTITY becomes last_insert_rowid(); any other @@ name is rejected; ordinary @
        // variables are left alone.
        if (x.tipo == TipoToken::Variable) {
            if (x.texto.compare(QLatin1String("@@IDENTITY"), Qt::CaseInsensitive) == 0)
                x = Nuevo(TipoToken::Palabra, QStringLiteral("last_insert_rowid()"), x.espacio);
            else if (x.texto.startsWith(QLatin1String("@@")))
                rechazar(QStringLiteral("%1 no tiene equivalente en la base embebida").arg(x.texto));
            continue;
        }
        if (x.es("CURRENT_TIMESTAMP")) {
            x = Nuevo(TipoToken::Palabra, ahora, x.espacio);
            continue;
        }
        // Only a word directly followed by "(" is treated as a call.
        if (x.tipo != TipoToken::Palabra || i + 1 >= t.size() || !t[i + 1].esSimbolo("("))
            continue;
        const QString f = x.texto.toUpper();
        const qsizetype abre = i + 1;
        const qsizetype cierra = Cierre(t, abre);
        if (cierra < 0)
            rechazar(QStringLiteral("Paréntesis sin cerrar después de %1").arg(x.texto));
        // Argument ranges are found once, before any change, against the original token positions.
        const auto args = argumentos(t, abre, cierra);
        const QString espacio = x.espacio;
        // Removes the whole call, name through ")", puts the new tokens in its place, and gives
        // the first of them the spacing the name had.
        auto reemplazar = [&](const Tokens &nuevo) {
            t.remove(i, cierra - i + 1);
            for (qsizetype k = 0; k < nuevo.size(); ++k)
                t.insert(i + k, nuevo[k]);
            if (!nuevo.isEmpty())
                t[i].espacio = espacio;
        };
        // Rejects a call whose argument count differs from the one given.
        auto exigir = [&](int cuantos) {
            if (args.size() != cuantos)
                rechazar(QStringLiteral("%1 espera %2 argumentos").arg(x.texto).arg(cuantos));
        };
        if (f == QLatin1String("GETDATE") || f == QLatin1String("SYSDATETIME")) {
            exigir(0);
            reemplazar(texto(ahora));
        } else if (f == QLatin1String("SCOPE_IDENTITY")) {
            reemplazar(texto(QStringLiteral("last_insert_rowid()")));
        } else if (f == QLatin1String("LEN")) {
            // LEN leaves out the trailing blanks.
            exigir(1);
            reemplazar(componer(QStringLiteral("LENGTH(RTRIM($1))"), {tomar(t, args[0])}));
        } else if (f == QLatin1String("ISNULL")) {
            exigir(2);
            // Only the name changes; IFNULL takes the same two arguments.
            x.texto = QStringLiteral("IFNULL");
        } else if (f == QLatin1String("SUBSTRING")) {
            // Only the name changes; the arguments stay.
            x.texto = QStringLiteral("SUBSTR");
        } else if (f == QLatin1String("CHARINDEX")) {
            if (args.size() == 2) {
                // The arguments swap places: CHARINDEX(find, in) becomes INSTR(in, find).
                reemplazar(componer(QStringLiteral("INSTR($1, $2)"), {tomar(t, args[1]), tomar(t, args[0])}));
            } else {
                exigir(3);
                // With a start, the search runs on the tail and the position is shifted back; not
                // found stays 0. CHARINDEX('b', 'abcb', 3): SUBSTR gives 'cb', INSTR gives 2, and
                // 2 + 3 - 1 = 4.
                reemplazar(componer(
                    QStringLiteral("(CASE WHEN INSTR(SUBSTR($1, $3), $2) > 0 THEN INSTR(SUBSTR($1, $3), $2) + "
                                   "($3) - 1 ELSE 0 END)"),
                    {tomar(t, args[1]), tomar(t, args[0]), tomar(t, args[2])}));
            }
        } else if (f == QLatin1String("LEFT")) {
            exigir(2);
            reemplazar(componer(QStringLiteral("SUBSTR($1, 1, $2)"), {tomar(t, args[0]), tomar(t, args[1])}));
        } else if (f == QLatin1String("RIGHT")) {
            exigir(2);
            // A negative start counts from the end: RIGHT('abcd', 2) is SUBSTR('abcd', -2), which
            // is 'cd'; a count of 0 or less gives ''.
            reemplazar(componer(QStringLiteral("(CASE WHEN ($2) > 0 THEN SUBSTR($1, -($2)) ELSE '' END)"),
                                {tomar(t, args[0]), tomar(t, args[1])}));
        } else if (f == QLatin1String("YEAR") || f == QLatin1String("MONTH") || f == QLatin1String("DAY")) {
            exigir(1);
            const QString formato = f == QLatin1String("YEAR") ? QStringLiteral("%Y")
                : f == QLatin1String("MONTH")                  ? QStringLiteral("%m")
                                                                : QStringLiteral("%d");
            // strftime returns text, so the cast yields an integer: MONTH on a March date gives 3,
            // not '03'.
            reemplazar(componer(QStringLiteral("CAST(strftime('") + formato + QStringLiteral("', $1) AS INTEGER)"),
                                {tomar(t, args[0])}));
        } else if (f == QLatin1String("SPACE")) {
            exigir(1);
            // Pads an empty string to the given width, giving that many blanks.
            reemplazar(componer(QStringLiteral("printf('%*s', $1, '')"), {tomar(t, args[0])}));
        } else if (f == QLatin1String("CONVERT")) {
            if (args.size() < 2 || args.size() > 3)
                rechazar(QStringLiteral("CONVERT espera 2 o 3 argumentos"));
            // The target type is the first token of the first argument, so VARCHAR(20) is read as
            // VARCHAR; the style is the third argument joined back into text.
            const QString tipo = t[args[0].first].texto.toUpper();
            const Tokens valor = tomar(t, args[1]);
            const QString estilo = args.size() == 3 ? Unir(t.mid(args[2].first, args[2].second - args[2].first))
                                                    : QString();
            const bool aTexto = tipo.contains(QLatin1String("CHAR")) || tipo.contains(QLatin1String("TEXT"));
            if (aTexto) {
                // Per the strftime patterns, style 103 is day/month/year, 108 the time and 112
                // yyyymmdd; when strftime cannot read the value it gives NULL and COALESCE falls
                // back to plain text.
                if (estilo.isEmpty())
                    reemplazar(componer(QStringLiteral("CAST($1 AS TEXT)"), {valor}));
                else if (estilo == QLatin1String("103"))
                    reemplazar(componer(QStringLiteral("COALESCE(strftime('%d/%m/%Y', $1), CAST($1 AS TEXT))"),
                                        {valor}));
                else if (estilo == QLatin1String("108"))
                    reemplazar(componer(QStringLiteral("COALESCE(strftime('%H:%M:%S', $1), CAST($1 AS TEXT))"),
                                        {valor}));
                else if (estilo == QLatin1String("112"))
                    reemplazar(componer(QStringLiteral("COALESCE(strftime('%Y%m%d', $1), CAST($1 AS TEXT))"),
                                        {valor}));
                else
                    rechazar(QStringLiteral("CONVERT con el estilo %1 no tiene equivalente").arg(estilo));
            } else if (tipo == QLatin1String("INT") || tipo == QLatin1String("INTEGER")
                       || tipo == QLatin1String("BIGINT") || tipo == QLatin1String("SMALLINT")
                       || tipo == QLatin1String("TINYINT") || tipo == QLatin1String("BIT")) {
                reemplazar(componer(QStringLiteral("CAST($1 AS INTEGER)"), {valor}));
            } else if (tipo == QLatin1String("DECIMAL") || tipo == QLatin1String("NUMERIC")
                       || tipo == QLatin1String("FLOAT") || tipo == QLatin1String("MONEY")
                       || tipo == QLatin1String("REAL")) {
                reemplazar(componer(QStringLiteral("CAST($1 AS REAL)"), {valor}));
            } else if (tipo.startsWith(QLatin1String("DATE")) && estilo.isEmpty()) {
                // A conversion to a date type with no style leaves the value as it is, in
                // parentheses.
                reemplazar(componer(QStringLiteral("($1)"), {valor}));
            } else {
                rechazar(QStringLiteral("CONVERT a %1 no tiene equivalente").arg(tipo));
            }
        } else if (sinEquivalente.contains(f)) {
            rechazar(QStringLiteral("La función %1 no tiene equivalente en la base embebida").arg(x.texto));
        }
    }
}

// A date written in a literal as the server reads it (day first, or ISO), as
// the text the embedded database keeps dates in; empty when it is no date.
QString fechaIso(const QString &literal)
{
    // Day, month and year separated by "/", "." or "-", the year with two or four digits, then an
    // optional hh:mm or hh:mm:ss.
    static const QRegularExpression dma(
        QStringLiteral(R"(^\s*(\d{1,2})[/.-](\d{1,2})[/.-](\d{2}|\d{4})(?:\s+(\d{1,2}):(\d{2})(?::(\d{2}))?)?\s*$)"));
    // Year, month and day with or without dashes, the time after a blank or "T"; fractional
    // seconds are matched and dropped.
    static const QRegularExpression iso(
        QStringLiteral(R"(^\s*(\d{4})-?(\d{2})-?(\d{2})(?:[ T](\d{1,2}):(\d{2})(?::(\d{2}))?(?:\.\d+)?)?\s*$)"));
    int d, m, a;
    QRegularExpressionMatch x = dma.match(literal);
    if (x.hasMatch()) {
        d = x.captured(1).toInt();
        m = x.captured(2).toInt();
        // A two-digit year goes to AnioCompleto along with its digit count.
        a = AnioCompleto(x.captured(3).toInt(), x.capturedLength(3));
    } else if ((x = iso.match(literal)).hasMatch()) {
        a = x.captured(1).toInt();
        m = x.captured(2).toInt();
        d = x.captured(3).toInt();
    } else {
        return {};
    }
    const QDate dia(a, m, d);
    // Missing time parts capture empty text, which toInt turns into 0, so a bare date means
    // midnight.
    const QTime hora(x.captured(4).toInt(), x.captured(5).toInt(), x.captured(6).toInt());
    // Impossible dates give an empty result, as '31/02/2024' does, while '05/03/2024 14:30' gives
    // "2024-03-05 14:30:00" because the day comes first.
    if (!dia.isValid() || !hora.isValid())
        return {};
    return QDateTime(dia, hora).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

bool esColumnaFecha(const Tokens &t, qsizetype i, const OpcionesDialecto &op)
{
    // False when the index is out of range, the token is no name, or no column types are known.
    return i >= 0 && i < t.size() && t[i].esNombre() && op.tipoColumna
        && op.tipoColumna(t[i].nombre()) == TipoDeColumna::Fecha;
}

void reescribirFecha(Token &literal)
{
    // The quote marks are cut off before parsing; text that is no date stays as it was.
    const QString iso = fechaIso(literal.texto.mid(1, literal.texto.size() - 2));
    if (!iso.isEmpty())
        literal.texto = u'\'' + iso + u'\'';
}

// Dates compared with or written into a date column: the server reads the
// literal as a date, so it becomes the text the embedded database holds.
void fechasLiterales(Tokens &t, const OpcionesDialecto &op)
{
    // Nothing can be told without column types.
    if (!op.tipoColumna)
        return;
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (t[i].tipo != TipoToken::Cadena)
            continue;
        bool fecha = false;
        // col = 'lit': the column sits two tokens before the literal.
        if (i >= 2 && esComparacion(t[i - 1]))
            fecha = esColumnaFecha(t, i - 2, op);
        // 'lit' = col; a name followed by "." is a table qualifier, not the column.
        if (!fecha && i + 2 < t.size() && esComparacion(t[i + 1]))
            fecha = esColumnaFecha(t, i + 2, op) && !(i + 3 < t.size() && t[i + 3].esSimbolo("."));
        if (!fecha && i >= 2 && t[i - 1].es("BETWEEN"))
            fecha = esColumnaFecha(t, i - 2, op);
        // The second bound of col BETWEEN 'a' AND 'b', four tokens after the column.
        if (!fecha && i >= 4 && t[i - 1].es("AND") && t[i - 3].es("BETWEEN"))
            fecha = esColumnaFecha(t, i - 4, op);
        if (fecha)
            reescribirFecha(t[i]);
    }
    // INSERT INTO T (a, b, …) VALUES (x, y, …): each value goes to its column.
    if (t.size() < 4 || !t[0].es("INSERT"))
        return;
    qsizetype lista = -1, valores = -1;
    // lista is the first "(" after INSERT, the column list; valores points at the token after
    // VALUES, which must open the row.
    for (qsizetype i = 1; i < t.size(); ++i) {
        if (lista < 0 && t[i].esSimbolo("("))
            lista = i;
        if (t[i].es("VALUES")) {
            valores = i + 1;
            break;
        }
    }
    if (lista < 0 || valores < 0 || valores >= t.size() || !t[valores].esSimbolo("("))
        return;
    const qsizetype finLista = Cierre(t, lista), finValores = Cierre(t, valores);
    // The column list must close before VALUES; with no list, lista is never set because the loop
    // stops at VALUES first.
    if (finLista < 0 || finValores < 0 || finLista > valores)
        return;
    QStringList columnas;
    for (qsizetype k = lista + 1; k < finLista; ++k)
        if (t[k].esNombre())
            columnas << t[k].nombre();
    int nivel = 0, n = 0;
    // Top-level commas count the position n, matching the n-th listed column: in (a, d) VALUES
    // ('x', '01/02/2024') the second literal is rewritten when d is a date column. Only a literal
    // standing alone as a value, right after "(" or ",", is touched.
    for (qsizetype k = valores + 1; k < finValores; ++k) {
        if (t[k].esSimbolo("("))
            ++nivel;
        else if (t[k].esSimbolo(")"))
            --nivel;
        else if (nivel == 0 && t[k].esSimbolo(","))
            ++n;
        else if (nivel == 0 && t[k].tipo == TipoToken::Cadena && n < columnas.size()
                 && op.tipoColumna(columnas.at(n)) == TipoDeColumna::Fecha
                 && (t[k - 1].esSimbolo(",") || t[k - 1].esSimbolo("(")))
            reescribirFecha(t[k]);
    }
}

// Text compared with a literal ignores letter case, as with the server's collation.
void compararSinMayusculas(Tokens &t, const QString &colacion)
{
    // Walking back, tokens inserted after i never shift the tokens still to visit.
    for (qsizetype i = t.size() - 1; i >= 0; --i) {
        if (t[i].tipo != TipoToken::Cadena)
            continue;
        // A literal on either side of a comparison counts.
        const bool antes = i > 0 && esComparacion(t[i - 1]);
        const bool despues = i + 1 < t.size() && esComparacion(t[i + 1]);
        if (!antes && !despues)
            continue;
        // A literal that already names its collation is left as it is.
        if (i + 1 < t.size() && t[i + 1].es("COLLATE"))
            continue;
        // Trailing blanks do not count when the server compares texts.
        while (t[i].texto.size() > 2 && t[i].texto.at(t[i].texto.size() - 2) == u' ')
            t[i].texto.remove(t[i].texto.size() - 2, 1);
        // In SQLite an explicit collation on either operand decides how the comparison is done.
        t.insert(i + 1, Nuevo(TipoToken::Palabra, QStringLiteral("COLLATE")));
        t.insert(i + 2, Nuevo(TipoToken::Palabra, colacion));
    }
}


// A LIKE pattern of the accent-blind search as a GLOB pattern of SQLite's
// own: every letter a class of its accented and capital forms ("é" ->
// "[eEéÉèÈ...]"), % and _ as * and ?, GLOB's own marks as classes of one.
// A character after the `escape` mark of the LIKE stands for itself.
// With `conAcentos` the classes hold the capital and small forms only: an
// accent typed must be there ("ó" -> "[óÓ]").
QString PatronGlobSinAcentos(const QString &literal, QChar escape = {}, bool conAcentos = false)
{
    // Builds a table from a key to every character sharing it, over ASCII letters and the range
    // 0xC0 to 0xFF less two code points; the key comes from Plegado::SinAcento or, with
    // soloMayusculas, from case folding.
    const auto armar = [](bool soloMayusculas) {
        QHash<char16_t, QString> v;
        const auto agregar = [&v, soloMayusculas](char16_t c) {
            v[soloMayusculas ? QChar(c).toCaseFolded().unicode() : Plegado::SinAcento(c)] += QChar(c);
        };
        for (char16_t c = u'A'; c <= u'Z'; ++c)
            agregar(c);
        for (char16_t c = u'a'; c <= u'z'; ++c)
            agregar(c);
        for (char16_t c = 0xC0; c <= 0xFF; ++c)
            if (c != 0xD7 && c != 0xF7)
                agregar(c);
        return v;
    };
    // Both tables are built once and kept for later calls.
    static const QHash<char16_t, QString> sinAcentos = armar(false);
    static const QHash<char16_t, QString> soloMayusculas = armar(true);
    const QHash<char16_t, QString> &variantes = conAcentos ? soloMayusculas : sinAcentos;
    // The lookup key is made the same way as the table's, so a character finds its own class.
    const auto clave = [conAcentos](QChar c) {
        return conAcentos ? c.toCaseFolded().unicode() : Plegado::SinAcento(c.unicode());
    };
    QString patron;
    for (qsizetype i = 0; i < literal.size(); ++i) {
        QChar c = literal.at(i);
        // An escaped character skips the % and _ translation and is then written like any other,
        // so an escaped % stays a literal %; an escape mark at the very end stays an ordinary
        // character.
        if (!escape.isNull() && c == escape && i + 1 < literal.size()) {
            c = literal.at(++i);
        } else if (c == u'%') {
            patron += u'*';
            continue;
        } else if (c == u'_') {
            patron += u'?';
            continue;
        }
        // GLOB's own wildcards and "[" become one-character classes such as "[*]", so they match
        // only themselves.
        if (c == u'*' || c == u'?' || c == u'[') {
            patron += u'[' + QString(c) + u']';
        } else {
            const QString formas = variantes.value(clave(c));
            // Characters with one form, such as digits, are written as they are; a letter becomes
            // a class of all its forms, so "%ab_" turns into "*", a class for a, a class for b,
            // and "?".
            patron += formas.size() > 1 ? u'[' + formas + u']' : QString(c);
        }
    }
    return patron;
}

void compararSinAcentos(Tokens &t, const OpcionesDialecto &op)
{
    for (qsizetype i = 1; i + 1 < t.size(); ++i) {
        // Only these two collations are translated; any other COLLATE passes through.
        if (!t[i].es("COLLATE") || (!t[i + 1].es("Modern_Spanish_CI_AI") && !t[i + 1].es("Modern_Spanish_CI_AS")))
            continue;
        // Accents typed count: case is still ignored, accents are not.
        const bool conAcentos = t[i + 1].es("Modern_Spanish_CI_AS");
        // The name before it: a word or bracketed name, with its qualifiers.
        qsizetype desde = i - 1;
        if (!t[desde].esNombre())
            rechazar(QStringLiteral("COLLATE Modern_Spanish_CI_AI solo se traduce tras un nombre de columna"));
        // Qualifiers are taken along, so t.a.col keeps all three names.
        while (desde >= 2 && t[desde - 1].esSimbolo(".") && t[desde - 2].esNombre())
            desde -= 2;
        Tokens nombre = t.mid(desde, i - desde);
        // The leading space goes to the replacing token, and the copied name's own is cleared
        // before it is joined.
        const QString espacio = nombre.first().espacio;
        nombre.first().espacio.clear();
        if (op.sinAcentosPropio && conAcentos) {
            // The embedded LIKE already ignores case and keeps accents.
            t.remove(i, 2);
            // Setting i to desde lets the loop's ++i resume right after the name.
            i = desde;
            continue;
        }
        if (op.sinAcentosPropio && !conAcentos && i + 3 < t.size() && t[i + 2].es("LIKE") && t[i + 3].tipo == TipoToken::Cadena) {
            // The LIKE itself folds the column as it compares.
            qsizetype hasta = i + 4;
            // An N'…' literal loses its N; a plain one is kept whole with its quotes.
            const auto literal = [](const Token &k) { return k.texto.startsWith(u'\'') ? k.texto : k.texto.mid(1); };
            QString argumentos = Unir(nombre) + QStringLiteral(", ") + literal(t[i + 3]);
            if (hasta + 1 < t.size() && t[hasta].es("ESCAPE") && t[hasta + 1].tipo == TipoToken::Cadena) {
                argumentos += QStringLiteral(", ") + literal(t[hasta + 1]);
                hasta += 2;
            }
            // The column, COLLATE, LIKE, the pattern and any ESCAPE pair become one word token
            // holding the call, e.g. a.nombre … LIKE 'jos%' turns into
            // dc_como_sin_acentos(a.nombre, 'jos%').
            t.remove(desde, hasta - desde);
            t.insert(desde, Nuevo(TipoToken::Palabra, QStringLiteral("dc_como_sin_acentos(") + argumentos + u')',
                                  espacio));
            i = desde;
            continue;
        }
        if (op.sinAcentosPropio) {
            t.remove(desde, i + 2 - desde);
            // Any other use of the collated column, such as a comparison or an ORDER BY, wraps the
            // column in dc_sin_acentos().
            t.insert(desde, Nuevo(TipoToken::Palabra, QStringLiteral("dc_sin_acentos(") + Unir(nombre) + u')', espacio));
            i = desde;
            continue;
        }
        // SQLite's own LIKE folds ASCII letters only: through the stock
        // driver the search is a GLOB whose classes hold every form of a letter.
        if (i + 3 >= t.size() || !t[i + 2].es("LIKE") || t[i + 3].tipo != TipoToken::Cadena)
            rechazar(QStringLiteral("COLLATE Modern_Spanish_CI_AI solo se traduce ante LIKE y un texto"));
        const auto textoDe = [](const Token &k) {
            // The inner text of a plain '…' literal, with doubled quotes made single again.
            return k.texto.mid(1, k.texto.size() - 2).replace(QLatin1String("''"), QLatin1String("'"));
        };
        // GLOB has no ESCAPE: an escaped character becomes a class of its own.
        QChar escape;
        const bool conEscape = i + 4 < t.size() && t[i + 4].es("ESCAPE");
        if (conEscape) {
            // The ESCAPE literal must hold exactly one character.
            const QString marca = i + 5 < t.size() && t[i + 5].tipo == TipoToken::Cadena ? textoDe(t[i + 5]) : QString();
            if (marca.size() != 1)
                rechazar(QStringLiteral("El ESCAPE de un LIKE sin acentos debe ser un texto de un carácter"));
            escape = marca.front();
        }
        const QString literal = textoDe(t[i + 3]);
        t[i + 2].texto = QStringLiteral("GLOB");
        // Quotes in the pattern are doubled again so it stays one SQL literal.
        t[i + 3].texto = u'\'' + PatronGlobSinAcentos(literal, escape, conAcentos).replace(u'\'', QLatin1String("''")) + u'\'';
        // The ESCAPE pair lies after COLLATE, so removing it first leaves i still on COLLATE; what
        // remains is col GLOB '…'.
        if (conEscape)
            t.remove(i + 4, 2);
        t.remove(i, 2);
        i = desde;
    }
}

// The text between the marks of a literal ('…' or N'…').
QString contenidoLiteral(const Token &k)
{
    // '…' skips one mark and N'…' two; the closing quote is always one.
    const qsizetype desde = k.texto.startsWith(u'\'') ? 1 : 2;
    return k.texto.mid(desde, k.texto.size() - desde - 1).replace(QLatin1String("''"), QLatin1String("'"));
}

void prefijoPorIndice(Tokens &t, const OpcionesDialecto &op)
{
    // Without column types no column can be shown to be text.
    if (!op.tipoColumna)
        return;
    // True when the token at k ends the LIKE's condition, so the LIKE stands alone in its AND
    // term; the end of the list counts too.
    const auto cierra = [&](qsizetype k) {
        return k >= t.size() || t[k].esSimbolo(")") || t[k].esSimbolo(";")
            || enLista(t[k], {"AND", "OR", "ORDER", "GROUP", "HAVING", "LIMIT", "UNION", "EXCEPT", "INTERSECT",
                              "THEN", "ELSE", "END"});
    };
    // Walking back, tokens inserted at desde lie behind the scan and are not visited again.
    for (qsizetype i = t.size() - 2; i >= 1; --i) {
        if (!t[i].es("LIKE") || t[i + 1].tipo != TipoToken::Cadena)
            continue;
        // The column before it, with its qualifiers, standing alone in a
        // condition: the range goes into the same AND, which it leaves as it was
        // because every row the LIKE takes lies inside it.
        qsizetype desde = i - 1;
        // A NOT before LIKE is skipped: a NOT LIKE also takes rows outside the range.
        if (!t[desde].esNombre() || enLista(t[desde], {"NOT", "WHERE", "AND", "OR", "ON", "WHEN", "HAVING"}))
            continue;
        while (desde >= 2 && t[desde - 1].esSimbolo(".") && t[desde - 2].esNombre())
            desde -= 2;
        // The column must begin the condition, right after "(" or a clause keyword, so "x + col
        // LIKE" is not touched.
        if (desde < 1 || !(t[desde - 1].esSimbolo("(") || enLista(t[desde - 1], {"WHERE", "AND", "OR", "ON", "WHEN", "HAVING"})))
            continue;
        QChar escape;
        qsizetype despues = i + 2;
        // An ESCAPE must be a one-character literal, otherwise the LIKE is left alone.
        if (despues + 1 < t.size() && t[despues].es("ESCAPE")) {
            if (t[despues + 1].tipo != TipoToken::Cadena)
                continue;
            const QString marca = contenidoLiteral(t[despues + 1]);
            if (marca.size() != 1)
                continue;
            escape = marca.front();
            despues += 2;
        }
        // A COLLATE after the pattern is stepped over before checking that the condition ends.
        if (despues + 1 < t.size() && t[despues].es("COLLATE"))
            despues += 2;
        if (!cierra(despues))
            continue;
        // Only a text column: a number compared with a text would be read as a
        // number, and the range would leave out rows the LIKE takes.
        if (op.tipoColumna(t[i - 1].nombre()) != TipoDeColumna::Texto)
            continue;
        const QString literal = contenidoLiteral(t[i + 1]);
        QString prefijo;
        // The prefix is the literal up to the first %, _ or [, with escaped characters taken as
        // themselves: 'Gar%' gives Gar, '%x' gives nothing.
        for (qsizetype k = 0; k < literal.size(); ++k) {
            const QChar c = literal.at(k);
            if (!escape.isNull() && c == escape && k + 1 < literal.size()) {
                prefijo += literal.at(++k);
                continue;
            }
            if (c == u'%' || c == u'_' || c == u'[')
                break;
            prefijo += c;
        }
        // An empty or blank prefix gives no useful range.
        if (prefijo.trimmed().isEmpty())
            continue;
        Tokens nombre = t.mid(desde, i - desde);
        nombre.first().espacio.clear();
        const QString columna = Unir(nombre);
        // Doubles quotes in the prefix so it stays one literal.
        const auto comillas = [](QString s) { return u'\'' + s.replace(u'\'', QLatin1String("''")) + u'\''; };
        // Under the collation every text that begins with the prefix, whatever
        // its case, sorts from the prefix itself up to the prefix followed by
        // the highest character of the basic plane.
        const Tokens rango = texto(columna + QStringLiteral(" >= ") + comillas(prefijo) + QStringLiteral(" COLLATE ")
                                   + op.colacion + QStringLiteral(" AND ") + columna + QStringLiteral(" < ")
                                   + comillas(prefijo + QChar(0xFFFF)) + QStringLiteral(" COLLATE ") + op.colacion
                                   + QStringLiteral(" AND"));
        // Inserting from the last token at desde keeps the range in order, giving col >= 'Gar'
        // COLLATE c AND col < 'Gar' plus the top character COLLATE c AND col LIKE 'Gar%'.
        for (qsizetype k = rango.size() - 1; k >= 0; --k)
            t.insert(desde, rango.at(k));
        // The scan resumes left of the column, past the inserted range.
        i = desde;
    }
}

}
