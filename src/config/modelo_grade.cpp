#include "config/modelo_grade.h"

namespace painel {

namespace {

// A, B, ..., Z, AA, AB, ...: the grid control's column letters.
QString letrasDaColuna(int coluna) {
    QString letras;
    for (int n = coluna; n > 0; n = (n - 1) / 26)
        letras.prepend(QChar(u'A' + (n - 1) % 26));
    return letras;
}

}  // namespace

ModeloGrade::ModeloGrade(int linhas, int colunas, QStringList titulos, QObject* pai)
    : QAbstractTableModel(pai), colunas_(colunas), titulos_(std::move(titulos)) {
    celulas_.assign(size_t(qMax(linhas, 0)), QStringList(colunas_));
}

QString ModeloGrade::texto(int linha, int coluna) const {
    if (linha < 1 || linha > linhas() || coluna < 1 || coluna > colunas_)
        return {};
    return celulas_[size_t(linha - 1)][coluna - 1];
}

void ModeloGrade::definirTexto(int linha, int coluna, const QString& texto) {
    if (linha < 1 || linha > linhas() || coluna < 1 || coluna > colunas_)
        return;
    QString& celula = celulas_[size_t(linha - 1)][coluna - 1];
    if (celula == texto)
        return;
    celula = texto;
    const QModelIndex i = index(linha - 1, coluna - 1);
    Q_EMIT dataChanged(i, i, {Qt::DisplayRole, Qt::EditRole});
}

void ModeloGrade::definirLinhas(int linhas) {
    linhas = qMax(linhas, 0);
    beginResetModel();
    celulas_.resize(size_t(linhas), QStringList(colunas_));
    endResetModel();
}

int ModeloGrade::rowCount(const QModelIndex& pai) const { return pai.isValid() ? 0 : linhas(); }

int ModeloGrade::columnCount(const QModelIndex& pai) const { return pai.isValid() ? 0 : colunas_; }

QVariant ModeloGrade::data(const QModelIndex& indice, int papel) const {
    if (!indice.isValid() || (papel != Qt::DisplayRole && papel != Qt::EditRole))
        return {};
    return texto(indice.row() + 1, indice.column() + 1);
}

bool ModeloGrade::setData(const QModelIndex& indice, const QVariant& valor, int papel) {
    if (!indice.isValid() || papel != Qt::EditRole || !(flags(indice) & Qt::ItemIsEditable))
        return false;
    definirTexto(indice.row() + 1, indice.column() + 1, valor.toString());
    return true;
}

Qt::ItemFlags ModeloGrade::flags(const QModelIndex& indice) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(indice);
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
