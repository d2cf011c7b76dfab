#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <functional>

// The year of a date written with two digits: 00 to 49 are 2000 to 2049, 50
// to 99 are 1950 to 1999, as the database server reads such dates by default.
// The session records write their dates "dd/mm/yy": read back by the program
// or by the server, they must give the same day, so there is one rule. Years
// written with more digits are returned as they are.
int AnioCompleto(int anio, qsizetype cifras);

// The regional settings that the routines read when they turn dates, times and
// numbers into text or back.
struct Regional
{
    QChar separadorFecha = u'/';
    QChar separadorHora = u':';
    QChar separadorDecimal = u',';
    QChar separadorMiles = u'.';
    // Order of the short date: "dmy", "mdy" or "ymd".
    QString ordenFecha = QStringLiteral("dmy");

    // The short date text in this order and separator, four-digit year.
    QString FechaCorta(const QDate &fecha) const;
    // A short date text read back in this order; invalid when it does not parse.
    QDate LeerFechaCorta(const QString &texto) const;
    // Hours, minutes and seconds, 24-hour, two digits each.
    QString HoraLarga(const QTime &hora) const;
    // A value as text the way the suite writes one into a list or a statement:
    // a date as its short date with the time when it has one, a number with
    // this decimal separator and no grouping, a truth value as "Verdadero" or
    // "Falso", Null as the empty text.
    QString Texto(const QVariant &valor) const;
    // A number as Texto writes it, into `destino`; returns its length. For
    // readers of many cells: no text is allocated.
    qsizetype TextoNumero(double valor, QChar (&destino)[40]) const;
};

// The process-wide platform pieces that tests replace: the clock, the regional
// settings and "ending the program at once".
class Plataforma
{
public:
    static QDateTime Ahora();
    static const Regional &Configuracion();

    // Ends the process at once: no further window, no unload handler runs.
    // `codigo` is the exit status: other than 0 when the program could not start.
    [[noreturn]] static void TerminarPrograma(int codigo = 0);
    // The status the last end asked for (for tests, whose handler does not exit).
    static int CodigoDeTerminacion();
    // The system asked the program to end (log-off, shutdown, kill): from then
    // on nothing may wait for the operator or for a reconnection. Safe to call
    // from a signal handler.
    static void PedirTerminacion(bool pedida = true);
    static bool TerminacionPedida();

    // Seams for tests and for the start-up.
    static void EstablecerReloj(std::function<QDateTime()> reloj);
    static void EstablecerRegional(const Regional &regional);
    // The handler must not return: a test's handler throws to unwind the routine
    // that ended the program, the way the process would have stopped there.
    static void EstablecerTerminacion(std::function<void()> terminar);
    static void Restablecer();
    // Reads the regional settings of the machine's locale.
    static Regional RegionalDelSistema();
};

// Thrown by the terminating handler that tests install, so a test can see that a
// routine ended the program and where. Routines never catch it.
struct ProgramaTerminado
{
};
