#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>
#include <set>
#include <vector>

namespace painel {

// The cells of one of the forms' grids: texts addressed from row 1 and column 1, as the old grid
// control addressed them. Column headers are the titles given or, without titles, the letters A,
// B, ...; row headers are the row numbers. Only the columns marked editable take typing.
class ModeloGrade : public QAbstractTableModel {
    Q_OBJECT
public:
    ModeloGrade(int linhas, int colunas, QStringList titulos = {}, QObject* pai = nullptr);

    int linhas() const { return int(celulas_.size()); }
    int colunas() const { return colunas_; }
    // An empty text outside the grid.
    QString texto(int linha, int coluna) const;
    // Ignored outside the grid.
    void definirTexto(int linha, int coluna, const QString& texto);
    // Rows added are empty; rows removed lose their texts.
    void definirLinhas(int linhas);
    void tornarEditavel(int coluna) { editaveis_.insert(coluna); }

    int rowCount(const QModelIndex& pai = {}) const override;
    int columnCount(const QModelIndex& pai = {}) const override;
    QVariant data(const QModelIndex& indice, int papel = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& indice, const QVariant& valor, int papel = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& indice) const override;
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel = Qt::DisplayRole) const override;

private:
    int colunas_;
    QStringList titulos_;
    std::vector<QStringList> celulas_;
    std::set<int> editaveis_;
};

}  // namespace painel
