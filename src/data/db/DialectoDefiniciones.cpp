/*
 * Rewrites SQL Server table definitions, as token lists, into the embedded SQLite form. crearTabla
 * finds the body of a CREATE TABLE and splits it at top-level commas with partesEntreComas. It
 * sends each column to definirColumna, while table constraints pass through with CLUSTERED and
 * NONCLUSTERED dropped. agregarColumnas splits "ALTER TABLE … ADD" into one statement per column
 * and calls definirColumna with alAgregar set, which accepts only constant defaults. Input that
 * cannot be converted goes to rechazar.
 */
#include "ReglasDialecto.h"

namespace db::reglas {


// Case-blind match against exactly six type names; a length in parentheses is a separate token, so
// "varchar" from "varchar(20)" matches.
bool esTipoTexto(const QString &tipo)
{
    const QString u = tipo.toUpper();
    return u == QLatin1String("VARCHAR") || u == QLatin1String("NVARCHAR") || u == QLatin1String("CHAR")
        || u == QLatin1String("NCHAR") || u == QLatin1String("TEXT") || u == QLatin1String("NTEXT");
}

// One column definition: texts ignore letter case and keep their declared length,
// IDENTITY numbers the rows, a DEFAULT in parentheses is a plain constant.
Tokens definirColumna(const Tokens &d, bool alAgregar, const QString &colacion)
{
    if (d.isEmpty())
        return d;
    Tokens r;
    r.append(d[0]);
    const QString columna = d[0].nombre();
    qsizetype k = 1;
    // A name without a type is returned unchanged, so it gets no COLLATE and no CHECK.
    if (k >= d.size())
        return d;
    // The type, with its length.
    Token tipo = d[k++];
    QString largo;
    Tokens tamano;
    if (k < d.size() && d[k].esSimbolo("(")) {
        const qsizetype c = Cierre(d, k);
        if (c < 0)
            rechazar(QStringLiteral("Tipo sin cerrar en la columna %1").arg(columna));
        tamano = d.mid(k, c - k + 1);
        // A length counts only when one token sits between the parentheses: "(50)" gives "50",
        // while "(10, 2)" leaves largo empty but keeps tamano.
        if (c - k == 2)
            largo = d[k + 1].texto;
        k = c + 1;
    }
    bool identidad = false;
    // The seed and step of IDENTITY(1,1) are dropped; an unclosed list drops the rest of the
    // definition.
    if (k < d.size() && d[k].es("IDENTITY")) {
        identidad = true;
        ++k;
        if (k < d.size() && d[k].esSimbolo("(")) {
            const qsizetype c = Cierre(d, k);
            k = c < 0 ? d.size() : c + 1;
        }
    }
    const bool esTexto = esTipoTexto(tipo.texto);
    // An IDENTITY column becomes INTEGER PRIMARY KEY AUTOINCREMENT; when the definition names
    // PRIMARY itself, AUTOINCREMENT is added after its KEY in the loop below instead.
    if (identidad) {
        r.append(Nuevo(TipoToken::Palabra, QStringLiteral("INTEGER")));
        bool tieneClave = false;
        for (qsizetype m = k; m < d.size(); ++m)
            if (d[m].es("PRIMARY"))
                tieneClave = true;
        if (!tieneClave)
            r += texto(QStringLiteral("PRIMARY KEY AUTOINCREMENT"));
    } else if (esTexto && largo.compare(QLatin1String("MAX"), Qt::CaseInsensitive) == 0) {
        // A text type with MAX becomes TEXT with no length, keeping the spacing of the original
        // type.
        r.append(Nuevo(TipoToken::Palabra, QStringLiteral("TEXT"), tipo.espacio));
    } else {
        r.append(tipo);
        r += tamano;
    }
    // Example: nombre NVARCHAR(40) gains COLLATE and CONSTRAINT LARGO_nombre CHECK
    // (length("nombre") <= 40); with MAX, toInt fails and no check is added.
    if (esTexto) {
        r += texto(QStringLiteral("COLLATE ") + colacion);
        bool numero = false;
        const int n = largo.toInt(&numero);
        if (numero && n > 0)
            r += texto(QStringLiteral("CONSTRAINT LARGO_%1 CHECK (length(\"%1\") <= %2)").arg(columna).arg(n));
    }
    for (; k < d.size(); ++k) {
        const Token &x = d[k];
        if (x.es("CLUSTERED") || x.es("NONCLUSTERED"))
            continue;
        if (identidad && x.es("KEY")) {
            r.append(x);
            r += texto(QStringLiteral("AUTOINCREMENT"));
            continue;
        }
        if (x.es("DEFAULT") && alAgregar && k + 1 < d.size() && d[k + 1].esSimbolo("(")) {
            // SQLite adds a column only with a constant default, without parentheses.
            const qsizetype c = Cierre(d, k + 1);
            Tokens dentro = d.mid(k + 2, c - k - 2);
            // Outer parentheses are peeled only when the first "(" closes at the last token:
            // "((0))" becomes "0", but "(1)+(2)" stays whole.
            while (dentro.size() >= 2 && dentro.first().esSimbolo("(") && Cierre(dentro, 0) == dentro.size() - 1)
                dentro = dentro.mid(1, dentro.size() - 2);
            const bool constante = (dentro.size() == 1
                                    && (dentro[0].tipo == TipoToken::Numero || dentro[0].tipo == TipoToken::Cadena
                                        || dentro[0].es("NULL")))
                || (dentro.size() == 2 && dentro[0].esSimbolo("-") && dentro[1].tipo == TipoToken::Numero);
            if (!constante)
                rechazar(QStringLiteral("Solo se puede agregar una columna con un valor por defecto constante"));
            r.append(x);
            Tokens v = dentro;
            // The value gets one space after DEFAULT; in "- 5" the number loses its space, so the
            // output reads "-5".
            v.first().espacio = QStringLiteral(" ");
            if (v.size() == 2)
                v[1].espacio.clear();
            r += v;
            // k lands on the ")" of the default, and the loop's ++k steps past it.
            k = c;
            continue;
        }
        r.append(x);
    }
    return r;
}

// Splits "( def, def, … )" at its top-level commas.
QList<Tokens> partesEntreComas(const Tokens &t, qsizetype desde, qsizetype hasta)
{
    QList<Tokens> partes;
    Tokens actual;
    int nivel = 0;
    // Commas inside parentheses do not split: "a INT, b DECIMAL(10,2)" yields two parts. The
    // commas themselves are dropped, and an empty range still yields one empty part.
    for (qsizetype k = desde; k < hasta; ++k) {
        if (t[k].esSimbolo("("))
            ++nivel;
        else if (t[k].esSimbolo(")"))
            --nivel;
        if (nivel == 0 && t[k].esSimbolo(",")) {
            partes.append(actual);
            actual.clear();
            continue;
        }
        actual.append(t[k]);
    }
    partes.append(actual);
    return partes;
}

bool esRestriccionDeTabla(const Token &x)
{
    // Only the first token of a part decides whether it is a table constraint.
    return enLista(x, {"CONSTRAINT", "PRIMARY", "UNIQUE", "FOREIGN", "CHECK", "INDEX"});
}

void crearTabla(Tokens &t, const QString &colacion)
{
    qsizetype abre = -1;
    for (qsizetype k = 0; k < t.size(); ++k)
        if (t[k].esSimbolo("(")) {
            abre = k;
            break;
        }
    // Without a "(" the statement is left as it is.
    if (abre < 0)
        return;
    const qsizetype cierra = Cierre(t, abre);
    if (cierra < 0)
        rechazar(QStringLiteral("CREATE TABLE sin cerrar"));
    Tokens r = t.mid(0, abre + 1);
    const auto partes = partesEntreComas(t, abre + 1, cierra);
    for (qsizetype p = 0; p < partes.size(); ++p) {
        // Commas are rebuilt between parts with no leading space of their own.
        if (p > 0)
            r.append(Nuevo(TipoToken::Simbolo, QStringLiteral(","), QString()));
        const Tokens &d = partes[p];
        Tokens nuevo;
        if (!d.isEmpty() && esRestriccionDeTabla(d[0])) {
            for (const Token &x : d)
                if (!x.es("CLUSTERED") && !x.es("NONCLUSTERED"))
                    nuevo.append(x);
        } else {
            nuevo = definirColumna(d, false, colacion);
        }
        r += nuevo;
    }
    // The closing ")" and everything after it are copied back unchanged.
    r += t.mid(cierra);
    t = r;
}

// "ALTER TABLE T ADD a …, b …" becomes one "ALTER TABLE T ADD COLUMN" per column.
QList<Tokens> agregarColumnas(const Tokens &t, const QString &colacion)
{
    qsizetype add = -1;
    for (qsizetype k = 0; k < t.size(); ++k)
        if (t[k].es("ADD")) {
            add = k;
            break;
        }
    // Without ADD the statement comes back alone in the list.
    if (add < 0)
        return {t};
    qsizetype desde = add + 1;
    if (desde < t.size() && t[desde].es("COLUMN"))
        ++desde;
    if (desde < t.size() && esRestriccionDeTabla(t[desde]))
        rechazar(QStringLiteral("ALTER TABLE … ADD CONSTRAINT no tiene equivalente en la base embebida"));
    QList<Tokens> sentencias;
    // Each part becomes its own statement reusing the tokens before ADD: "ALTER TABLE T ADD a INT,
    // b INT" gives "ALTER TABLE T ADD COLUMN a INT" and the same for b.
    for (const Tokens &d : partesEntreComas(t, desde, t.size())) {
        Tokens s = t.mid(0, add);
        s += texto(QStringLiteral("ADD COLUMN"));
        Tokens col = definirColumna(d, true, colacion);
        // The column's first token may carry the spacing it had after a comma; one space keeps it
        // apart from COLUMN.
        if (!col.isEmpty())
            col.first().espacio = QStringLiteral(" ");
        s += col;
        sentencias.append(s);
    }
    return sentencias;
}

}
