#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class ModeloConsulta;
class QLineEdit;
class QTableView;
class QWidget;

// The words box of the list lookup (Ctrl+F): shown over the window's title,
// it hides the loaded rows in which some typed word stands in no shown column,
// as one types; F5 in it searches the whole table for the same words; Escape
// empties and closes it. The column search boxes and their F5 are untouched.
class FiltroPalabras final : public QObject
{
    Q_OBJECT

public:
    // `titulo`: the widget the box covers while it is open.
    FiltroPalabras(QWidget *ventana, QTableView *lista, ModeloConsulta *modelo, QWidget *titulo);

    QLineEdit *Caja() const { return m_caja; }
    void Abrir();
    void Cerrar();
    // Hides the rows the words leave out; every row shows for no word.
    void Filtrar();
    // The shown columns (not hidden, not of zero width), left to right.
    QList<int> ColumnasVisibles() const;

    // Whether the switch lets accents not typed pass.
    std::function<bool()> sinAcentos;
    // F5: the words over the whole table; true when the list was loaded again.
    std::function<bool(const QString &texto, const QList<int> &columnas)> buscarEnBase;

private:
    QTableView *m_lista;
    ModeloConsulta *m_modelo;
    QWidget *m_titulo;
    QLineEdit *m_caja;
};
