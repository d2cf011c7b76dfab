/*
 * Checks that once CargarTraduccionesQt has loaded Qt's Spanish catalogue into the running
 * application, texts that Qt builds itself come out in Spanish instead of English: a line edit's
 * standard context menu and a QFileDialog title.
 */
#include "ui/Traducciones.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

// Qt's own texts (context menus, the file dialog) speak Spanish once the
// program has loaded Qt's catalogue.
class TstTraducciones : public QObject
{
    Q_OBJECT

private slots:
    void menuContextualEnEspanol()
    {
        QVERIFY2(CargarTraduccionesQt(*qApp), "qtbase_es.qm not found: install qt6-translations-l10n");
        QLineEdit caja;
        std::unique_ptr<QMenu> menu(caja.createStandardContextMenu());
        QStringList textos;
        for (const QAction *accion : menu->actions())
            if (!accion->isSeparator())
                textos.append(accion->text().remove(u'&').section(u'\t', 0, 0));
        QVERIFY2(textos.contains(QStringLiteral("Copiar")), qPrintable(textos.join(u',')));
        QVERIFY2(!textos.contains(QStringLiteral("Copy")), qPrintable(textos.join(u',')));
        QCOMPARE(QCoreApplication::translate("QFileDialog", "Save As"), QStringLiteral("Guardar como"));
    }
};

QTEST_MAIN(TstTraducciones)
#include "tst_traducciones.moc"
