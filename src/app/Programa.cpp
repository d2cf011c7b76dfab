#include "Programa.h"

#include "DemoInstalada.h"
#include "IniciarAplicacion.h"
#include "ModSesion.h"
#include "access/frmAcceso.h"
#include "data/VentanasDatos.h"
#include "definitions/FrmDefConsultas.h"
#include "lookup/Lib_FrmCons3.h"
#include "lookup/Lib_FrmCons3Tree.h"
#include "lookup/VentanasConsulta.h"
#include "suite/CadenaLanzamiento.h"
#include "suite/LibreriaSuite.h"
#include "suite/Plataforma.h"
#include "suite/Sesion.h"
#include "ui/DialogoOperadorQt.h"
#include "ui/Dll_Display.h"
#include "ui/frmReconectar.h"
#include "ui/Traducciones.h"
#include "ui/VentanaAyuda.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int gAvisoCierre[2] = {-1, -1};

// How long the orderly way out (windows closed, the session's egress written)
// may take before the system's default for the alarm ends the process anyway:
// a statement blocked on a server that stopped answering must not keep it up.
constexpr unsigned kSegundosParaTerminar = 5;

void alPedirCierre(int)
{
    // A second request does not wait for the first one's way out.
    if (Plataforma::TerminacionPedida())
        ::_exit(0);
    Plataforma::PedirTerminacion();
    ::signal(SIGALRM, SIG_DFL);
    ::alarm(kSegundosParaTerminar);
    const char c = 1;
    (void)!::write(gAvisoCierre[0], &c, 1);
}

// When the system asks the program to end (log-out, shutdown, kill), its
// windows are closed as the operator would close them, so the editor's unload
// still records the end of the session.
void CerrarAlPedidoDelSistema(QApplication &aplicacion)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, gAvisoCierre) != 0)
        return;
    auto *aviso = new QSocketNotifier(gAvisoCierre[1], QSocketNotifier::Read, &aplicacion);
    QObject::connect(aviso, &QSocketNotifier::activated, &aplicacion, [] {
        char c;
        (void)!::read(gAvisoCierre[1], &c, 1);
        QApplication::closeAllWindows();
        // Closing the editor ended the program; anywhere else (a message of
        // the login, the access window) the program ends here, after closing
        // the session it may have.
        if (gIdControlAcceso != 0)
            CerrarSesion();
        Plataforma::TerminarPrograma();
    });
    struct sigaction accion = {};
    accion.sa_handler = alPedirCierre;
    sigemptyset(&accion.sa_mask);
    accion.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &accion, nullptr);
    ::sigaction(SIGHUP, &accion, nullptr);
    ::sigaction(SIGINT, &accion, nullptr);
}

} // namespace

void Main()
{
    QString cadenaConexion;
    IniciarAplicacion({}, cadenaConexion, 3);

    // The editor lives until it is closed; its unload ends the program.
    auto *editor = new FrmDefConsultas;
    editor->setAttribute(Qt::WA_DeleteOnClose);
    // F1 in the editor, a lookup or the report shows the help.
    auto *ventanaAyuda = new VentanaAyuda(editor);
    ventanaAyuda->AtenderF1(ArchivoAyuda());
    editor->show();
}

int EjecutarPrograma(int argc, char *argv[])
{
    QApplication aplicacion(argc, argv);
    QApplication::setApplicationName(QStringLiteral("DefConsultas"));
    CargarTraduccionesQt(aplicacion);
    // Every window carries the program's icon (when it is there beside the program).
    if (const QString icono = ContextoAplicacion::Compartido().ArchivoIcono(); QFileInfo::exists(icono))
        QApplication::setWindowIcon(QIcon(icono));

    DialogoOperadorQt dialogos;
    EstablecerOperador(&dialogos);
    VentanaAccesoQt acceso;
    VentanasDatos::EstablecerAcceso(&acceso);
    EstablecerCartel(&Dll_Display::Compartido());
    frmReconectar reconexion;
    VentanasDatos::EstablecerReconexion(&reconexion);

    // A lookup window for each lookup, made when the lookup asks for it.
    VentanasConsulta::EstablecerFabricaLista([] { return std::make_unique<Lib_FrmCons3>(); });
    VentanasConsulta::EstablecerFabricaArbol([] { return std::make_unique<Lib_FrmCons3Tree>(); });
    QObject::connect(&aplicacion, &QCoreApplication::aboutToQuit, [] {
        VentanasConsulta::LiberarLista();
        VentanasConsulta::LiberarArbol();
        VentanasConsulta::EstablecerFabricaLista({});
        VentanasConsulta::EstablecerFabricaArbol({});
    });

    CerrarAlPedidoDelSistema(aplicacion);
    // The installed program makes the demo the first time it is asked for.
    if (const ContextoAplicacion &contexto = ContextoAplicacion::Compartido(); contexto.Instalado())
        CrearDemoSiFalta(CadenaLanzamiento::DesdeArgumentos(QCoreApplication::arguments()),
                         contexto.CarpetaAuxiliares() + QStringLiteral("crear_demo"));
    Main();
    return aplicacion.exec();
}
