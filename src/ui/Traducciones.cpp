#include "Traducciones.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool CargarTraduccionesQt(QCoreApplication &aplicacion)
{
    // The translator must outlive every window; the application owns it.
    auto *traductor = new QTranslator(&aplicacion);
    const QLocale espanol(QLocale::Spanish, QLocale::Spain);
    if (!traductor->load(espanol, QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete traductor;
        return false;
    }
    QCoreApplication::installTranslator(traductor);
    return true;
}
