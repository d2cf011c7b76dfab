/*
 * Stores a list lookup's rows column by column and serves them to Qt views as a table. Filling
 * runs AgregarColumna per heading, then ComenzarLlenado, then AgregarFila followed by that row's
 * cells, and ends with TerminarLlenado, all inside one model reset. A column that receives only
 * numbers keeps them as doubles and becomes text the first time Celda reads it, which search and
 * sort do; display formats single numbers without converting. Marks, colours and edited cells are
 * stored by base row, and m_orden maps each shown position to its base row, so sorting rewrites
 * only m_orden.
 */
#include "ModeloConsulta.h"

#include "suite/Plegado.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace {

char16_t SinMayuscula(char16_t c)
{
    // ASCII capitals are lowered by adding 32 ('A', 0x41, becomes 'a', 0x61); other characters go
    // through Unicode case folding.
    if (c < 0x80)
        return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
    return QChar(c).toCaseFolded().unicode();
}

} // namespace

QStringView ModeloConsulta::SinBlancos(QStringView t)
{
    qsizetype i = 0, f = t.size();
    // Only the space character is trimmed, not tabs: "  ab " gives "ab".
    while (i < f && t.at(i) == u' ')
        ++i;
    while (f > i && t.at(f - 1) == u' ')
        --f;
    return t.sliced(i, f - i);
}

QColor ModeloConsulta::ColorSuite(qint32 numero)
{
    // Low byte is red, next green, next blue: 255 gives pure red and 0xFF0000 pure blue.
    return QColor(numero & 0xFF, (numero >> 8) & 0xFF, (numero >> 16) & 0xFF);
}

ModeloConsulta::ModeloConsulta(QObject *parent) : QAbstractTableModel(parent) {}

void ModeloConsulta::Vaciar()
{
    beginResetModel();
    m_columnas.clear();
    m_orden.clear();
    m_marcas.clear();
    m_colores.clear();
    m_editadas.clear();
    m_filas = 0;
    endResetModel();
}

void ModeloConsulta::AgregarColumna(const QString &encabezado)
{
    const int c = int(m_columnas.size());
    beginInsertColumns({}, c, c);
    Columna columna;
    columna.encabezado = encabezado;
    // Rows already present read as empty cells in the new column, as every offset is 0.
    columna.inicio.assign(size_t(m_filas) + 1, 0);
    m_columnas.push_back(std::move(columna));
    endInsertColumns();
}

void ModeloConsulta::ComenzarLlenado(qsizetype filasPrevistas)
{
    beginResetModel();
    m_llenando = true;
    // Counts the current row as complete, so the first AgregarFila pads nothing.
    m_columnaLlenada = int(m_columnas.size());
    // The regional format is read once per fill and used for every number written afterwards.
    m_regional = Plataforma::Configuracion();
    for (Columna &c : m_columnas) {
        // Sort keys made before the fill no longer match the rows.
        c.claves.reset();
    }
    const size_t n = size_t(qMax<qsizetype>(0, filasPrevistas));
    m_filasPrevistas = n;
    for (Columna &c : m_columnas) {
        // A column keeps numbers until a text arrives in it; then it is
        // text from its first cell.
        c.numerica = m_filas == 0;
        c.inicio.reserve(size_t(m_filas) + n + 1);
    }
    m_marcas.reserve(size_t(m_filas) + n);
    m_colores.reserve(size_t(m_filas) + n);
}

void ModeloConsulta::AgregarFila(bool marcada, qint32 color)
{
    // A row left short gets empty cells, so every column has one per row.
    while (m_columnaLlenada < int(m_columnas.size()))
        AgregarCelda({});
    // The row is counted before its cells arrive; a row left short is padded by the next
    // AgregarFila or by TerminarLlenado.
    m_columnaLlenada = 0;
    ++m_filas;
    m_marcas.push_back(marcada ? 1 : 0);
    m_colores.push_back(color);
}

void ModeloConsulta::AgregarCelda(QStringView texto)
{
    // Cells beyond the last column are dropped.
    if (m_columnaLlenada >= int(m_columnas.size()))
        return;
    Columna &c = m_columnas[size_t(m_columnaLlenada++)];
    if (c.numerica) {
        // An empty cell leaves the column numeric, held as NaN.
        if (texto.isEmpty()) {
            c.numeros.push_back(std::numeric_limits<double>::quiet_NaN());
            return;
        }
        const size_t hechas = c.numeros.size();
        // A non-empty text turns the column into text, its numbers written first so earlier rows
        // keep their cells.
        EscribirNumeros(c);
        // A column of texts: room for the rows to come, at a guess of their length.
        const size_t faltan = m_filasPrevistas > hechas ? m_filasPrevistas - hechas : 0;
        // With 1000 rows expected and 400 done, 600 × 16 characters are reserved.
        c.texto.reserve(c.texto.size() + faltan * 16);
        c.inicio.reserve(c.inicio.size() + faltan);
    }
    c.texto.insert(c.texto.end(), texto.utf16(), texto.utf16() + texto.size());
    // The offset pushed ends this cell and starts the next.
    c.inicio.push_back(quint32(c.texto.size()));
}

void ModeloConsulta::AgregarNumero(double numero)
{
    if (m_columnaLlenada >= int(m_columnas.size()))
        return;
    Columna &c = m_columnas[size_t(m_columnaLlenada)];
    // A NaN, or a column already of text, goes through AgregarCelda, which also moves on to the
    // next column.
    if (c.numerica && !std::isnan(numero)) {
        ++m_columnaLlenada;
        c.numeros.push_back(numero);
        return;
    }
    QChar cifras[40];
    AgregarCelda(QStringView(cifras, m_regional.TextoNumero(numero, cifras)));
}

void ModeloConsulta::EscribirNumeros(Columna &c) const
{
    if (!c.numerica)
        return;
    c.numerica = false;
    c.texto.clear();
    // About 8 characters per number for the first reserve.
    c.texto.reserve(c.numeros.size() * 8);
    c.inicio.assign(1, 0);
    c.inicio.reserve(c.numeros.size() + 1);
    QChar cifras[40];
    for (double n : c.numeros) {
        // NaN cells repeat the previous offset, so they read empty: if 12 is written "12", {12,
        // NaN, 7} gives text "127" and offsets 0, 2, 2, 3.
        if (!std::isnan(n)) {
            const qsizetype largo = m_regional.TextoNumero(n, cifras);
            c.texto.insert(c.texto.end(), reinterpret_cast<const char16_t *>(cifras),
                           reinterpret_cast<const char16_t *>(cifras) + largo);
        }
        c.inicio.push_back(quint32(c.texto.size()));
    }
    // Swapping with an empty vector releases the numbers' memory, which clear would keep.
    std::vector<double>().swap(c.numeros);
}

void ModeloConsulta::DescartarFila()
{
    if (m_filas == 0)
        return;
    --m_filas;
    m_marcas.pop_back();
    m_colores.pop_back();
    for (Columna &c : m_columnas) {
        if (c.numerica) {
            // Only cells already added to the dropped row are cut; min leaves shorter columns as
            // they are.
            c.numeros.resize(std::min(c.numeros.size(), size_t(m_filas)));
            continue;
        }
        c.inicio.resize(std::min(c.inicio.size(), size_t(m_filas) + 1));
        // The text is cut at the last kept offset.
        c.texto.resize(c.inicio.back());
    }
    // Counts the row as complete so the next AgregarFila pads nothing.
    m_columnaLlenada = int(m_columnas.size());
}

void ModeloConsulta::TerminarLlenado()
{
    // With no rows there is no row to pad.
    if (m_filas > 0)
        while (m_columnaLlenada < int(m_columnas.size()))
            AgregarCelda({});
    // The reserve was a guess; what the rows did not use goes back.
    for (Columna &c : m_columnas) {
        c.texto.shrink_to_fit();
        c.inicio.shrink_to_fit();
        c.numeros.shrink_to_fit();
    }
    m_orden.resize(size_t(m_filas));
    // The shown order starts as the order rows were read.
    std::iota(m_orden.begin(), m_orden.end(), 0);
    m_llenando = false;
    endResetModel();
}

int ModeloConsulta::rowCount(const QModelIndex &padre) const
{
    // While filling, views see no rows.
    return padre.isValid() || m_llenando ? 0 : m_filas;
}

int ModeloConsulta::columnCount(const QModelIndex &padre) const
{
    return padre.isValid() ? 0 : int(m_columnas.size());
}

QStringView ModeloConsulta::Celda(int filaBase, int columna) const
{
    if (!m_editadas.isEmpty()) {
        // An edited cell is keyed by base row times column count plus column: row 3, column 1 of 4
        // columns is 13.
        const auto editada = m_editadas.constFind(qint64(filaBase) * m_columnas.size() + columna);
        if (editada != m_editadas.constEnd())
            return *editada;
    }
    Columna &c = m_columnas[size_t(columna)];
    // Any read here turns a numeric column into text for good; the returned view points into the
    // column's buffer.
    EscribirNumeros(c);
    const quint32 i = c.inicio[size_t(filaBase)], f = c.inicio[size_t(filaBase) + 1];
    return QStringView(c.texto.data() + i, qsizetype(f - i));
}

QString ModeloConsulta::TextoCelda(int filaBase, int columna) const
{
    const Columna &c = m_columnas[size_t(columna)];
    // A numeric column formats just this number, so showing cells never converts the column.
    if (!c.numerica || m_editadas.contains(qint64(filaBase) * m_columnas.size() + columna))
        return Celda(filaBase, columna).toString();
    const double n = c.numeros[size_t(filaBase)];
    if (std::isnan(n))
        return {};
    QChar cifras[40];
    return QString(cifras, m_regional.TextoNumero(n, cifras));
}

QString ModeloConsulta::Encabezado(int columna) const
{
    return columna >= 0 && columna < int(m_columnas.size()) ? m_columnas[size_t(columna)].encabezado : QString();
}

QStringView ModeloConsulta::Texto(int fila, int columna) const
{
    if (fila < 0 || fila >= m_filas || columna < 0 || columna >= int(m_columnas.size()))
        return {};
    // fila is the shown position; m_orden gives the base row the cells are stored under.
    return Celda(m_orden[size_t(fila)], columna);
}

void ModeloConsulta::FijarTexto(int fila, int columna, const QString &texto)
{
    if (fila < 0 || fila >= m_filas || columna < 0 || columna >= int(m_columnas.size()))
        return;
    // Kept by base row so the edit follows its row through later sorts; the column's keys are
    // dropped so the next sort sees it.
    m_editadas.insert(qint64(m_orden[size_t(fila)]) * m_columnas.size() + columna, texto);
    m_columnas[size_t(columna)].claves.reset();
    const QModelIndex i = index(fila, columna);
    emit dataChanged(i, i, {Qt::DisplayRole});
}

bool ModeloConsulta::Marcada(int fila) const
{
    return fila >= 0 && fila < m_filas && m_marcas[size_t(m_orden[size_t(fila)])];
}

void ModeloConsulta::Marcar(int fila, bool marcada)
{
    if (fila < 0 || fila >= m_filas)
        return;
    m_marcas[size_t(m_orden[size_t(fila)])] = marcada ? 1 : 0;
    const QModelIndex i = index(fila, 0);
    emit dataChanged(i, i, {Qt::CheckStateRole});
}

void ModeloConsulta::InvertirMarcas()
{
    // Inverts every row's mark, whether or not check boxes are shown.
    for (quint8 &m : m_marcas)
        m = m ? 0 : 1;
    if (m_filas > 0)
        emit dataChanged(index(0, 0), index(m_filas - 1, 0), {Qt::CheckStateRole});
}

qint32 ModeloConsulta::Color(int fila) const
{
    return fila >= 0 && fila < m_filas ? m_colores[size_t(m_orden[size_t(fila)])] : -1;
}

void ModeloConsulta::MostrarCasillas(bool mostrar)
{
    if (m_casillas == mostrar)
        return;
    beginResetModel();
    m_casillas = mostrar;
    endResetModel();
}

QVariant ModeloConsulta::data(const QModelIndex &indice, int rol) const
{
    if (!indice.isValid() || indice.row() >= m_filas)
        return {};
    const int fila = m_orden[size_t(indice.row())];
    switch (rol) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole: return TextoCelda(fila, indice.column());
    case Qt::CheckStateRole:
        if (m_casillas && indice.column() == 0)
            return m_marcas[size_t(fila)] ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::ForegroundRole:
        // A colour of -1 leaves the view's own colour.
        if (m_colores[size_t(fila)] >= 0)
            return ColorSuite(m_colores[size_t(fila)]);
        return {};
    default: return {};
    }
}

bool ModeloConsulta::setData(const QModelIndex &indice, const QVariant &valor, int rol)
{
    // Only the check in column 0 can be changed through a view.
    if (rol != Qt::CheckStateRole || !m_casillas || indice.column() != 0 || indice.row() >= m_filas)
        return false;
    Marcar(indice.row(), valor.toInt() == Qt::Checked);
    return true;
}

QVariant ModeloConsulta::headerData(int seccion, Qt::Orientation orientacion, int rol) const
{
    if (orientacion == Qt::Horizontal && rol == Qt::DisplayRole && seccion >= 0 && seccion < int(m_columnas.size()))
        return m_columnas[size_t(seccion)].encabezado;
    return QAbstractTableModel::headerData(seccion, orientacion, rol);
}

Qt::ItemFlags ModeloConsulta::flags(const QModelIndex &indice) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(indice);
    if (m_casillas && indice.column() == 0)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

int ModeloConsulta::Buscar(int columna, QStringView texto, bool sinAcentos) const
{
    if (m_filas == 0 || columna < 0 || columna >= int(m_columnas.size()))
        return -1;
    if (texto.isEmpty())
        return 0;
    // An accent typed counts: such a text is sought as typed, letter case ignored.
    if (sinAcentos && !Plegado::TieneAcentos(texto))
        return BuscarSinAcentos(columna, Plegado::SinAcentos(texto));
    // Folded once here and compared against each row's folded first letter below.
    const char16_t primera = SinMayuscula(texto.at(0).unicode());
    for (int i = 0; i < m_filas; ++i) {
        const QStringView celda = SinBlancos(Celda(m_orden[size_t(i)], columna));
        // Most rows differ in their first letter: that test alone passes them over.
        if (celda.size() < texto.size() || SinMayuscula(celda.at(0).unicode()) != primera)
            continue;
        if (celda.startsWith(texto, Qt::CaseInsensitive))
            return i;
    }
    return -1;
}

int ModeloConsulta::BuscarSinAcentos(int columna, const QString &buscado) const
{
    // Each cell is folded as it is compared, letter by letter, as the plain
    // search does: no folded copy of the column is made, so the first
    // keystroke costs what the others do.
    const auto plegar = [](char16_t c) {
        if (c < 0x80)
            return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
        return Plegado::SinAcento(c);
    };
    // buscado is compared as it stands, so it must already be in the form plegar gives each cell
    // character; Buscar passes it non-empty.
    const char16_t primera = buscado.at(0).unicode();
    const qsizetype largo = buscado.size();
    for (int i = 0; i < m_filas; ++i) {
        const QStringView celda = SinBlancos(Celda(m_orden[size_t(i)], columna));
        if (celda.size() < largo || plegar(celda.at(0).unicode()) != primera)
            continue;
        qsizetype k = 1;
        // k counts matching characters; a row matches only when all of buscado's length matches,
        // so "ca" finds "Camion" as 'C' folds to 'c'.
        while (k < largo && plegar(celda.at(k).unicode()) == buscado.at(k).unicode())
            ++k;
        if (k == largo)
            return i;
    }
    return -1;
}

const ClavesOrden &ModeloConsulta::Claves(int columna) const
{
    Columna &c = m_columnas[size_t(columna)];
    if (!c.claves) {
        bool editada = false;
        // A column's edited cells are found by key modulo the column count: key 13 with 4 columns
        // is column 1.
        for (auto it = m_editadas.cbegin(); it != m_editadas.cend() && !editada; ++it)
            editada = it.key() % qint64(m_columnas.size()) == columna;
        // A column still of numbers sorts by the numbers themselves.
        if (c.numerica && !editada)
            c.claves.emplace(c.numeros);
        else
            c.claves.emplace(ClavesOrden::DeTextos(m_filas, [&](qsizetype fila) { return Celda(int(fila), columna); },
                                                   m_regional));
    }
    return *c.claves;
}

ClavesOrden::Clase ModeloConsulta::ClaseDeOrden(int columna) const
{
    // Out-of-range columns report text.
    if (columna < 0 || columna >= int(m_columnas.size()))
        return ClavesOrden::Clase::Texto;
    return Claves(columna).clase();
}

void ModeloConsulta::sort(int columna, Qt::SortOrder orden)
{
    if (columna < 0 || columna >= int(m_columnas.size()))
        return;
    // Ordenar returns the new list of base rows, one per shown position.
    CambiarOrden(Claves(columna).Ordenar(orden));
}

void ModeloConsulta::OrdenOriginal()
{
    std::vector<qint32> nuevo(static_cast<size_t>(m_filas));
    std::iota(nuevo.begin(), nuevo.end(), 0);
    CambiarOrden(std::move(nuevo));
}

void ModeloConsulta::CambiarOrden(std::vector<qint32> &&nuevo)
{
    // The bracketing signals tell views the rows only moved, none added or removed.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // The selection and the current row follow their rows to the new places.
    const QModelIndexList persistentes = persistentIndexList();
    QList<qint32> filasBase;
    filasBase.reserve(persistentes.size());
    for (const QModelIndex &i : persistentes)
        filasBase.append(m_orden[size_t(i.row())]);
    m_orden = std::move(nuevo);
    if (!persistentes.isEmpty()) {
        std::vector<qint32> posicion(m_orden.size());
        for (size_t p = 0; p < m_orden.size(); ++p)
            posicion[size_t(m_orden[p])] = qint32(p);
        QModelIndexList nuevos;
        nuevos.reserve(persistentes.size());
        for (qsizetype k = 0; k < persistentes.size(); ++k)
            nuevos.append(index(posicion[size_t(filasBase[k])], persistentes[k].column()));
        changePersistentIndexList(persistentes, nuevos);
    }
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
