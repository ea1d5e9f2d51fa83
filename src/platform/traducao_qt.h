#pragma once

class QCoreApplication;

namespace painel {

// Qt's own texts in Portuguese (standard buttons, file and print dialogs): qtbase_pt_BR from Qt's
// translations folder, installed on `app` for its lifetime. False when the file is missing (the
// texts stay in English); every program with windows calls it right after creating its
// application.
bool carregarTraducoesQt(QCoreApplication& app);

}  // namespace painel
