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

}  // namespace painel
