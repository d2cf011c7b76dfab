#pragma once

#include "VentanasConsulta.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <QString>

class ConteoConsulta;
class FiltroPalabras;
class ModeloConsulta;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QScrollBar;
class QTableView;
namespace db {
class Recordset;
}

// The list lookup window ("Consulta..."): runs the lookup's statement, shows
// every row with a search box above each column, colours article rows by
// their stock, and hands back the operator's choice. Shown modally for one
// lookup; F5 searches, the new-search button and date sorting reload it.
class Lib_FrmCons3 final : public QDialog, public VentanaConsulta
{
    Q_OBJECT

public:
    explicit Lib_FrmCons3(QWidget *parent = nullptr);
    ~Lib_FrmCons3() override;

    QTableView *ListView1;
    QList<QComboBox *> CmbSearch;
    QWidget *picFields;
    QScrollBar *HScroll1;
    QFrame *Frame1;
    QPushButton *CmdAceptar;
    QPushButton *CmdCancelar;
    QPushButton *CmdNueva;
    QPushButton *CmdNuevo;
    QPushButton *CmdTodos;
    QLabel *Label1;
    // Below the list, when the row limit cut the result: says so, and on a
    // click (or Ctrl+F5) counts the rows of the whole statement. Ctrl+F5 on a
    // list that was not cut shows it with the list's own count.
    QLabel *lblTruncado;

    // VentanaConsulta
    void Cargar() override;
    void DesmarcarTodos() override;
    void MostrarModal() override;
    void Descargar() override;
    void PrepararOpciones(const QString &titulo, bool casillas) override;
    void ListarOpciones(const QList<Opcion> &opciones) override;
    void FijarAncho(double twips) override;
    double AnchoPantalla() const override;

    // ---- Loading ----
    void Form_Load();
    void Form_Unload();
    void Form_Resize();
    void Encolumnar(db::Recordset &rs);
    void Leer(db::Recordset &rs);
    // 1-based position of the first column headed `Columna` (blanks and letter case not counted); 0 for none.
    int IndiceColumna(const QString &Columna) const;
    void LeerAnchos();
    void CalcularAncho();
    int AnchoBoton() const;
    // The narrowest window whose foot holds its three buttons apart.
    int AnchoMinimoBotones() const;
    void GrabarAnchos();

    // ---- Searching, sorting and choosing ----
    // 1-based position, in the list's order, of the first row whose column
    // `Clave` (0 the first) starts with `QueValor`; 0 for none.
    int Busqueda(int Clave, const QString &QueValor) const;
    void OrdenarPorFecha(const QString &Cual);
    void CmbSearch_GotFocus(int Index);
    void CmbSearch_LostFocus(int Index);
    void CmbSearch_Change(int Index);
    void CmbSearch_KeyDown(int Index, int KeyCode, int Shift);
    void ListView1_KeyDown(int KeyCode, int Shift);
    void ListView1_DblClick();
    void ListView1_ColumnClick(int columna);
    void Form_KeyDown(int KeyCode, int Shift);
    void HScroll1_Change();
    void CmdAceptar_Click();
    void CmdCancelar_Click();
    void CmdNueva_Click();
    void CmdNuevo_Click();
    void CmdTodos_Click();
    // Ctrl+E or the list's menu: the rows as shown, to a CSV file the operator names.
    void ExportarFilas();
    void lblTruncado_Click();
    // Ctrl+F5: the count of the statement's rows, whether the list was cut or not.
    void ContarFilas();

    // What the window holds, for its callers and tests.
    ModeloConsulta *Modelo() const { return m_modelo; }
    // The words box (Ctrl+F).
    FiltroPalabras *Palabras() const { return m_palabras; }
    // The count of a cut list's whole statement, made by itself.
    ConteoConsulta *Conteo() const { return m_conteo; }
    QString TablaConsulta() const { return m_tablaConsulta; }
    QString SqlInicial() const { return m_sqlInicial; }
    QString SqlActual() const { return m_sqlActual; }
    int IndiceBusqueda() const { return m_indiceBusqueda; }
    bool Cargada() const { return m_cargada; }
    // The selected row (0-based, in the list's order); -1 when none is.
    int FilaElegida() const;
    // Twips per pixel of the screen the window is on.
    double TwipsPorPixel() const;

    static QString TituloAviso() { return QStringLiteral("Aviso al Operador"); }

protected:
    void showEvent(QShowEvent *evento) override;
    void resizeEvent(QResizeEvent *evento) override;
    void closeEvent(QCloseEvent *evento) override;
    void keyPressEvent(QKeyEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void ArmarControles();
    QComboBox *CrearCaja(int indice);
    void UbicarCajas();
    void Elegir(int fila);
    QString ValorEnColumna(int fila, int posicion, const QString &anterior) const;
    int ColumnaCantidad() const;
    void TeclearEnBusqueda(int KeyCode);
    void MostrarTruncado();
    // The column's searches sent to the database, most recent first, offered
    // by its box's drop-down.
    void RecordarBusqueda(int Index, const QString &texto);
    void OfrecerBusquedas(int Index);
    // Scrolls the list sideways until the column (and its search box) is in view.
    void MostrarColumna(int columna);

    ModeloConsulta *m_modelo;
    FiltroPalabras *m_palabras = nullptr;
    ConteoConsulta *m_conteo = nullptr;
    QHash<QString, QStringList> m_busquedas;
    bool m_cargada = false;
    bool m_conAspecto = false; // the look was applied
    bool m_cargando = false;
    bool m_descargada = false;
    // Set from the start of a load until the list has its columns.
    bool m_cargaFallida = true;
    bool m_esArticulos = false;
    QString m_sqlInicial;
    QString m_sqlActual;
    QString m_colaSql;
    QString m_tablaConsulta;
    int m_indiceBusqueda = 0;
    bool m_cortada = false; // the row limit cut the last load
    int m_columnaOrden = 0;
    Qt::SortOrder m_direccion = Qt::AscendingOrder;
};
