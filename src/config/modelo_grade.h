#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QString>
#include <QStringList>
#include <map>
#include <set>
#include <vector>

namespace painel {

// The cells of one of the forms' grids: texts addressed from row 1 and column 1, as the old grid
// control addressed them. Column headers are the titles given or, without titles, the letters A,
// B, ...; row headers are the row numbers. Only the columns marked editable take typing. A cell may
// carry a background colour, which moves with its row when the grid is sorted.
class ModeloGrade : public QAbstractTableModel {
    Q_OBJECT
public:
    ModeloGrade(int linhas, int colunas, QStringList titulos = {}, QObject* pai = nullptr);

    int linhas() const { return int(linhas_.size()); }
    int colunas() const { return colunas_; }
    // An empty text outside the grid.
    QString texto(int linha, int coluna) const;
    // Ignored outside the grid.
    void definirTexto(int linha, int coluna, const QString& texto);
    // Rows added are empty; rows removed lose their texts.
    void definirLinhas(int linhas);
    // Empty rows under new column titles, none of them editable or with tooltips.
    void redefinir(int linhas, QStringList titulos);
    void tornarEditavel(int coluna) { editaveis_.insert(coluna); }
    // The cells of `coluna` show their whole text in a tooltip too, for texts wider than the column.
    void mostrarTextoNaDica(int coluna) { comDica_.insert(coluna); }
    void definirCor(int linha, int coluna, const QColor& cor);
    void alinharColuna(int coluna, Qt::Alignment alinhamento) { alinhamentos_[coluna] = alinhamento; }
    // Rows in ascending order of one column's texts, as the grid control sorted them: numbers by
    // their value ahead of texts, texts by their characters; equal keys keep their order.
    void ordenar(int coluna);

    int rowCount(const QModelIndex& pai = {}) const override;
    int columnCount(const QModelIndex& pai = {}) const override;
    QVariant data(const QModelIndex& indice, int papel = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& indice, const QVariant& valor, int papel = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& indice) const override;
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel = Qt::DisplayRole) const override;

private:
    int colunas_;
    QStringList titulos_;
    struct Linha {
        QStringList textos;
        std::vector<QColor> cores;  // an invalid colour: none
    };
    std::vector<Linha> linhas_;
    std::set<int> editaveis_;
    std::set<int> comDica_;
    std::map<int, Qt::Alignment> alinhamentos_;
};

}  // namespace painel
