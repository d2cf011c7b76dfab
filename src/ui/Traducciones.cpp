#include "Traducciones.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool CargarTraduccionesQt(QCoreApplication &aplicacion)
{
    // The translator must outlive every window; the application owns it.
    const QLocale espanol(QLocale::Spanish, QLocale::Spain);
    // Qt's own dates and names (the file dialog's columns) follow it too; the
    // program's own figures keep the regional settings they always read.
    QLocale::setDefault(espanol);
    auto *traductor = new QTranslator(&aplicacion);
    if (!traductor->load(espanol, QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete traductor;
        return false;
    }
    QCoreApplication::installTranslator(traductor);
    return true;
}
