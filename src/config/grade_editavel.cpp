/*
 * Builds a QTableView grid on a ModeloGrade, placed by name and rectangle, with each row 270 twips
 * high and editing started by any trigger, so a reached cell opens its editor at once.
 */
#include "config/grade_editavel.h"

#include "config/modelo_grade.h"
#include "platform/controles.h"
#include "platform/twips.h"

#include <QHeaderView>

namespace painel {

GradeEditavel* gradeEditavel(QWidget* pai, const QString& nome, const QRect& onde, ModeloGrade& modelo) {
    auto* grade = controles::criar<GradeEditavel>(pai, nome, onde);
    grade->setModel(&modelo);
    grade->verticalHeader()->setDefaultSectionSize(twips::px(270));
    grade->setEditTriggers(QAbstractItemView::AllEditTriggers);
    return grade;
}

}  // namespace painel
