/*
 * Builds the two process-wide DB_Dll instances and creates the connection and the file dialog
 * lazily, the first time they are asked for. Error reporting and logging are handed to
 * RegistroErrores, with the log target worked out from gLogErr.
 */
#include "DB_Dll.h"

#include "RegistroErrores.h"

DB_Dll::DB_Dll() = default;
DB_Dll::~DB_Dll() = default;
DB_Dll::DB_Dll(DB_Dll &&) noexcept = default;
DB_Dll &DB_Dll::operator=(DB_Dll &&) noexcept = default;

DB_Dll &DB_Dll::Compartido()
{
    // As a function-local static, the instance is built on the first call and every caller gets
    // the same object; Estadisticas keeps a separate one.
    static DB_Dll instancia;
    return instancia;
}

DB_Dll &DB_Dll::Estadisticas()
{
    static DB_Dll instancia;
    return instancia;
}

db::Connection &DB_Dll::gCnn()
{
    // Later calls return the same connection object until this instance is destroyed.
    if (!m_cnn)
        m_cnn = std::make_unique<db::Connection>();
    return *m_cnn;
}

DialogoArchivo &DB_Dll::CmdDlg()
{
    if (!m_cmdDlg)
        m_cmdDlg = std::make_unique<DialogoArchivo>();
    return *m_cmdDlg;
}

int DB_Dll::TratamientoErrores(const ErrorEjecucion &CodErr, int Botones, const QString &Rutina)
{
    return RegistroErrores::Tratar(CodErr, Botones, Rutina, VarianteLog());
}

void DB_Dll::AnotarError(const ErrorEjecucion &CodErr, const QString &Rutina)
{
    RegistroErrores::Anotar(CodErr, Rutina, VarianteLog());
}

// TratamientoErrores and AnotarError both take their log target from here, so changing gLogErr
// redirects both at once.
RegistroErrores::Variante DB_Dll::VarianteLog() const
{
    const QString ruta = gLogErr.isEmpty()
        ? ContextoAplicacion::Compartido().CarpetaAplicacion() + QStringLiteral("KVERR.LOG")
        : gLogErr;
    return {ruta, QStringLiteral(" Aviso al operador!!! - 5 "), false};
}
