/*
 * A table model of texts addressed from 1, with a colour per cell and, per column, flags for
 * editing, tooltips and alignment. Texts and colours live row by row in `linhas_`; every access
 * checks its row and column and ignores or answers empty outside the grid. Changing the row count
 * or the titles resets the model, while `ordenar` moves rows as a layout change that carries the
 * view's current cell and selection along. Column headers show the given titles, then grid letters
 * past them.
 */
#include "config/modelo_grade.h"

#include <algorithm>
#include <numeric>

namespace painel {

namespace {

// A, B, ..., Z, AA, AB, ...: the grid control's column letters.
QString letrasDaColuna(int coluna) {
    QString letras;
    // Letters from 1 with no zero digit: 28 gives 'B' from (27 % 26), then n = 1 gives 'A', so
    // "AB"; 0 or less gives an empty text.
    for (int n = coluna; n > 0; n = (n - 1) / 26)
        letras.prepend(QChar(u'A' + (n - 1) % 26));
    return letras;
}

}  // namespace

ModeloGrade::ModeloGrade(int linhas, int colunas, QStringList titulos, QObject* pai)
    : QAbstractTableModel(pai), colunas_(colunas), titulos_(std::move(titulos)) {
    // A negative count makes no rows; each row starts with empty texts and invalid colours, one
    // per column.
    linhas_.assign(size_t(qMax(linhas, 0)), Linha{QStringList(colunas_), std::vector<QColor>(size_t(colunas_))});
}

QString ModeloGrade::texto(int linha, int coluna) const {
    if (linha < 1 || linha > linhas() || coluna < 1 || coluna > colunas_)
        return {};
    return linhas_[size_t(linha - 1)].textos[coluna - 1];
}

void ModeloGrade::definirTexto(int linha, int coluna, const QString& texto) {
    if (linha < 1 || linha > linhas() || coluna < 1 || coluna > colunas_)
        return;
    QString& celula = linhas_[size_t(linha - 1)].textos[coluna - 1];
    // An unchanged text sends no change signal.
    if (celula == texto)
        return;
    celula = texto;
    const QModelIndex i = index(linha - 1, coluna - 1);
    Q_EMIT dataChanged(i, i, {Qt::DisplayRole, Qt::EditRole});
}

void ModeloGrade::definirLinhas(int linhas) {
    linhas = qMax(linhas, 0);
    beginResetModel();
    // Rows kept stay as they are; new ones come blank and surplus rows at the end are dropped.
    // Column settings are kept.
    linhas_.resize(size_t(linhas), Linha{QStringList(colunas_), std::vector<QColor>(size_t(colunas_))});
    endResetModel();
}

void ModeloGrade::redefinir(int linhas, QStringList titulos) {
    beginResetModel();
    // The column count now follows the titles, and the per-column settings are cleared since they
    // no longer match.
    colunas_ = int(titulos.size());
    titulos_ = std::move(titulos);
    editaveis_.clear();
    comDica_.clear();
    alinhamentos_.clear();
    linhas_.assign(size_t(qMax(linhas, 0)), Linha{QStringList(colunas_), std::vector<QColor>(size_t(colunas_))});
    endResetModel();
}

void ModeloGrade::definirCor(int linha, int coluna, const QColor& cor) {
    if (linha < 1 || linha > linhas() || coluna < 1 || coluna > colunas_)
        return;
    // Unlike texts, a colour is stored and signalled even when it is the same.
    linhas_[size_t(linha - 1)].cores[size_t(coluna - 1)] = cor;
    const QModelIndex i = index(linha - 1, coluna - 1);
    Q_EMIT dataChanged(i, i, {Qt::BackgroundRole});
}

void ModeloGrade::ordenar(int coluna) {
    if (coluna < 1 || coluna > colunas_)
        return;
    // Numbers come before texts, numbers by value and texts by code-unit comparison: "10", "9",
    // "abc" sort as 9, 10, abc. An empty cell is no number, so it leads the texts.
    const auto antes = [&](size_t a, size_t b) {
        const QString& textoA = linhas_[a].textos[coluna - 1];
        const QString& textoB = linhas_[b].textos[coluna - 1];
        bool numeroA = false, numeroB = false;
        const double valorA = textoA.toDouble(&numeroA);
        const double valorB = textoB.toDouble(&numeroB);
        if (numeroA != numeroB)
            return numeroA;
        return numeroA ? valorA < valorB : textoA < textoB;
    };
    std::vector<size_t> ordem(linhas_.size());
    std::iota(ordem.begin(), ordem.end(), size_t(0));
    // The stable sort keeps rows with equal keys in their previous order.
    std::stable_sort(ordem.begin(), ordem.end(), antes);

    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<Linha> ordenadas;
    std::vector<int> novaLinha(linhas_.size());
    for (size_t i = 0; i < ordem.size(); ++i) {
        ordenadas.push_back(std::move(linhas_[ordem[i]]));
        // `novaLinha` maps each old row to where it went, for the persistent indexes below.
        novaLinha[ordem[i]] = int(i);
    }
    linhas_ = std::move(ordenadas);
    // The view's current cell and selection follow their rows.
    const QModelIndexList antigos = persistentIndexList();
    QModelIndexList novos;
    for (const QModelIndex& i : antigos)
        novos << index(novaLinha[size_t(i.row())], i.column());
    changePersistentIndexList(antigos, novos);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// A flat table: a valid parent has no children.
int ModeloGrade::rowCount(const QModelIndex& pai) const { return pai.isValid() ? 0 : linhas(); }

int ModeloGrade::columnCount(const QModelIndex& pai) const { return pai.isValid() ? 0 : colunas_; }

QVariant ModeloGrade::data(const QModelIndex& indice, int papel) const {
    if (!indice.isValid())
        return {};
    switch (papel) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return texto(indice.row() + 1, indice.column() + 1);
    case Qt::ToolTipRole:
        // Columns with a tooltip show the cell's own text as the tooltip.
        if (comDica_.count(indice.column() + 1))
            return texto(indice.row() + 1, indice.column() + 1);
        return {};
    case Qt::BackgroundRole:
        // An invalid colour gives no background, leaving the view's default.
        if (const QColor& cor = linhas_[size_t(indice.row())].cores[size_t(indice.column())]; cor.isValid())
            return cor;
        return {};
    case Qt::TextAlignmentRole:
        if (const auto a = alinhamentos_.find(indice.column() + 1); a != alinhamentos_.end())
            return QVariant::fromValue(a->second);
        return {};
    default:
        return {};
    }
}

bool ModeloGrade::setData(const QModelIndex& indice, const QVariant& valor, int papel) {
    // Only edits in editable columns are taken; an unchanged text still answers true.
    if (!indice.isValid() || papel != Qt::EditRole || !(flags(indice) & Qt::ItemIsEditable))
        return false;
    definirTexto(indice.row() + 1, indice.column() + 1, valor.toString());
    return true;
}

Qt::ItemFlags ModeloGrade::flags(const QModelIndex& indice) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(indice);
    // Editability is set per column (counted from 1), the same for every row.
    if (indice.isValid() && editaveis_.count(indice.column() + 1))
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant ModeloGrade::headerData(int secao, Qt::Orientation orientacao, int papel) const {
    if (papel != Qt::DisplayRole)
        return {};
    if (orientacao == Qt::Vertical)
        return QString::number(secao + 1);
    return secao < titulos_.size() ? titulos_[secao] : letrasDaColuna(secao + 1);
}

}  // namespace painel
