/*
 * Replaces the program's dialogs during a test with answers queued in advance. responder,
 * escribir, cancelarEntrada and elegirArchivo append to m_respuestas. MsgBox, InputBox,
 * AbrirArchivo and GuardarArchivo each first record what they would show in m_mostrados, then take
 * the front answer through tomar. A missing answer, or one of the wrong kind, fails the running
 * test through QTest::qFail, and the dialog returns a fallback. The constructor registers the
 * object with EstablecerOperador; the destructor, like limpiar, reports any queued answer left
 * unused.
 */
#include "OperadorGuionado.h"

#include <QTest>

namespace {
// Gives the English word for a dialog kind, used in failure messages; the final return only covers
// a value outside the three enumerators.
const char *nombreTipo(OperadorGuionado::Tipo t)
{
    switch (t) {
    case OperadorGuionado::Tipo::Mensaje: return "message";
    case OperadorGuionado::Tipo::Entrada: return "input";
    case OperadorGuionado::Tipo::Archivo: return "file";
    }
    return "?";
}
}

OperadorGuionado::OperadorGuionado()
{
    EstablecerOperador(this);
}

OperadorGuionado::~OperadorGuionado()
{
    EstablecerOperador(nullptr);
    exigirRespuestasUsadas();
}

void OperadorGuionado::exigirRespuestasUsadas()
{
    // An answer no dialog asked for means a dialog the test expected never
    // came: the test fails (unless it failed already for another reason).
    if (!m_respuestas.empty() && !QTest::currentTestFailed()) {
        // Each leftover answer adds one line with its kind, then the code for a message or the
        // text otherwise, e.g. "\n  message 6" or "\n  input clave".
        QString pendientes;
        for (const Respuesta &r : m_respuestas)
            pendientes += QStringLiteral("\n  %1 %2").arg(QLatin1String(nombreTipo(r.tipo)),
                                                          r.tipo == Tipo::Mensaje ? QString::number(r.codigo) : r.texto);
        QTest::qFail(qPrintable(QStringLiteral("Answers no dialog asked for:") + pendientes + u'\n'
                                + QStringLiteral("The operator saw:\n") + describir()),
                     __FILE__, __LINE__);
    }
}

OperadorGuionado &OperadorGuionado::responder(int respuesta)
{
    // A message answer carries only a code; its text stays empty and aceptado true.
    m_respuestas.push_back({Tipo::Mensaje, respuesta, {}, true, {}});
    return *this;
}

OperadorGuionado &OperadorGuionado::responder(int respuesta, std::function<void()> alResponder)
{
    // The callback is moved into the queue and runs inside MsgBox, after the box is recorded and
    // before its code is returned.
    m_respuestas.push_back({Tipo::Mensaje, respuesta, {}, true, std::move(alResponder)});
    return *this;
}

OperadorGuionado &OperadorGuionado::escribir(const QString &texto)
{
    m_respuestas.push_back({Tipo::Entrada, 0, texto, true, {}});
    return *this;
}

OperadorGuionado &OperadorGuionado::cancelarEntrada()
{
    // Queued with empty text and aceptado false, so InputBox returns an empty string and reports
    // false.
    m_respuestas.push_back({Tipo::Entrada, 0, {}, false, {}});
    return *this;
}

OperadorGuionado &OperadorGuionado::elegirArchivo(const QString &ruta)
{
    // An empty path is queued as a refusal; the file dialogs return r.texto either way, so the
    // caller gets the empty string.
    m_respuestas.push_back({Tipo::Archivo, 0, ruta, !ruta.isEmpty(), {}});
    return *this;
}

QString OperadorGuionado::describir() const
{
    QString s;
    for (const Mostrado &m : m_mostrados)
        s += QStringLiteral("  [%1] title \"%2\" style %3: \"%4\"\n")
                 .arg(QLatin1String(nombreTipo(m.tipo)), m.titulo)
                 .arg(m.estilo)
                 .arg(m.texto);
    return s.isEmpty() ? QStringLiteral("  (nothing)\n") : s;
}

void OperadorGuionado::limpiar()
{
    // Leftovers are checked before both lists are emptied, so calling limpiar between steps
    // catches answers the previous step never used.
    exigirRespuestasUsadas();
    m_mostrados.clear();
    m_respuestas.clear();
}

bool OperadorGuionado::tomar(Tipo tipo, Respuesta &respuesta)
{
    // Answers are strictly ordered: only the front one can match, and a mismatch leaves the queue
    // untouched for the failure report.
    if (m_respuestas.empty() || m_respuestas.front().tipo != tipo) {
        const QString motivo = QStringLiteral("Unexpected dialog (%1); the operator saw:\n%2")
                                   .arg(QLatin1String(nombreTipo(tipo)), describir());
        QTest::qFail(qPrintable(motivo), __FILE__, __LINE__);
        return false;
    }
    respuesta = m_respuestas.front();
    m_respuestas.pop_front();
    return true;
}

int OperadorGuionado::MsgBox(const QString &texto, int estilo, const QString &titulo)
{
    // Recorded before taking an answer, so a failure message already lists this box.
    m_mostrados.append({Tipo::Mensaje, texto, titulo, estilo});
    Respuesta r;
    if (!tomar(Tipo::Mensaje, r))
        return Botones(estilo) == vbOKOnly ? vbOK : vbCancel;
    if (r.alResponder)
        r.alResponder();
    return r.codigo;
}

QString OperadorGuionado::InputBox(const QString &pregunta, const QString &titulo, const QString &,
                                   bool *aceptado)
{
    m_mostrados.append({Tipo::Entrada, pregunta, titulo, 0});
    Respuesta r;
    const bool hay = tomar(Tipo::Entrada, r);
    // aceptado may be null. When it is given, it is true only if an answer was found that
    // cancelarEntrada did not queue.
    if (aceptado)
        *aceptado = hay && r.aceptado;
    return hay ? r.texto : QString();
}

QString OperadorGuionado::AbrirArchivo(const QString &titulo, const QString &filtro, const QString &)
{
    // The filter goes into the field a message uses for its text.
    m_mostrados.append({Tipo::Archivo, filtro, titulo, 0});
    Respuesta r;
    return tomar(Tipo::Archivo, r) ? r.texto : QString();
}

QString OperadorGuionado::GuardarArchivo(const QString &titulo, const QString &filtro, const QString &nombreInicial)
{
    // Save dialogs share the Archivo queue and are recorded as that kind.
    return AbrirArchivo(titulo, filtro, nombreInicial);
}
