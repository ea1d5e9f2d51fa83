#pragma once

#include <QTableView>

namespace painel {

// A grid whose open cell editor can be closed on demand: an access key presses its button
// without taking the focus from the cell, and the typed text must reach the grid first.
class GradeEditavel : public QTableView {
public:
    using QTableView::QTableView;
    void encerrarEdicao() {
        if (state() != QAbstractItemView::EditingState)
            return;
        if (QWidget* editor = indexWidget(currentIndex())) {
            commitData(editor);
            closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    }
};

class ModeloGrade;

// A grid of the configuration windows on `modelo`: rows of the forms' height, every cell editable
// as soon as it is reached.
GradeEditavel* gradeEditavel(QWidget* pai, const QString& nome, const QRect& onde, ModeloGrade& modelo);

}  // namespace painel
