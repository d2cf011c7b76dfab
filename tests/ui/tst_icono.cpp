#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QTest>

// The program's icon: the SVG shipped beside it draws at the sizes a desktop asks for.
class TstIcono : public QObject
{
    Q_OBJECT

private slots:
    void seDibuja();
};

void TstIcono::seDibuja()
{
    const QIcon icono(QStringLiteral(ICONO));
    QVERIFY(!icono.isNull());
    for (int lado : {16, 32, 64}) {
        const QImage imagen = icono.pixmap(lado, lado).toImage();
        QCOMPARE(imagen.size(), QSize(lado, lado));
        QVERIFY(imagen.pixelColor(lado / 2, lado / 8).alpha() > 0); // not a blank square
    }
}

QTEST_MAIN(TstIcono)
#include "tst_icono.moc"
