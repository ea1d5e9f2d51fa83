/*
 * Implements Plataforma on Qt widgets: message and input boxes built on QMessageBox and
 * QInputDialog with Portuguese button texts, forms shown through functions registered by name,
 * detached process starts, opening addresses on the desktop, the override cursor and a per-user
 * QLockFile for a single running copy. SetaSobreCaixa puts the arrow over a box while it waits.
 * The lock taken by outraCopiaEmExecucao stays held in trava_ until encerrar releases it before
 * _Exit.
 */
#include "platform/plataforma_qt.h"

#include "platform/caminhos.h"
#include "platform/computador.h"
#include "platform/erro.h"
#include "platform/linha_comando.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QUrl>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace painel {

namespace {

// A box waits for the user: over it the arrow replaces the hourglass of the task that asks.
class SetaSobreCaixa {
public:
    // A second override cursor is pushed only when one is already active (the hourglass of
    // cursorEspera), and the destructor pops exactly that one, so cursorEspera/cursorNormal pairs
    // stay balanced.
    SetaSobreCaixa() : ativa_(QGuiApplication::overrideCursor() != nullptr) {
        if (ativa_)
            QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    }
    ~SetaSobreCaixa() {
        if (ativa_)
            QGuiApplication::restoreOverrideCursor();
    }
    SetaSobreCaixa(const SetaSobreCaixa&) = delete;
    SetaSobreCaixa& operator=(const SetaSobreCaixa&) = delete;

private:
    bool ativa_;
};

}  // namespace

void PlataformaQt::registrarFormulario(const QString& nome, std::function<void()> mostrar) {
    formularios_[nome] = std::move(mostrar);
}

Resposta PlataformaQt::mensagem(const QString& texto, const QString& titulo, Icone icone, Botoes botoes,
                                Resposta padrao) {
    const SetaSobreCaixa seta;
    // Parented to the active window so the box sits over the current form; with no active window
    // it is a top-level box.
    QMessageBox caixa(QApplication::activeWindow());
    caixa.setWindowTitle(titulo);
    // Plain text, so a text such as "12<MARIA>1" is never read as markup.
    caixa.setTextFormat(Qt::PlainText);
    caixa.setText(texto);
    switch (icone) {
    case Icone::Nenhum:
        caixa.setIcon(QMessageBox::NoIcon);
        break;
    case Icone::Informacao:
        caixa.setIcon(QMessageBox::Information);
        break;
    case Icone::Exclamacao:
        caixa.setIcon(QMessageBox::Warning);
        break;
    case Icone::Critico:
        caixa.setIcon(QMessageBox::Critical);
        break;
    }
    if (botoes == Botoes::Ok) {
        // With only OK the answer is Ok whether the box was accepted or closed.
        caixa.setDefaultButton(caixa.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole));
        caixa.exec();
        return Resposta::Ok;
    }
    QPushButton* sim = caixa.addButton(QStringLiteral("Sim"), QMessageBox::YesRole);
    QPushButton* nao = caixa.addButton(QStringLiteral("Não"), QMessageBox::NoRole);
    // Any padrao other than Nao, Ok included, makes Sim the default.
    caixa.setDefaultButton(padrao == Resposta::Nao ? nao : sim);
    caixa.exec();
    // Escape or closing the window leaves no click on sim, so every way out except Sim answers
    // Nao.
    return caixa.clickedButton() == sim ? Resposta::Sim : Resposta::Nao;
}

QString PlataformaQt::entrada(const QString& pergunta, const QString& titulo, const QString& padrao) {
    const SetaSobreCaixa seta;
    QInputDialog caixa(QApplication::activeWindow());
    caixa.setWindowTitle(titulo);
    caixa.setLabelText(pergunta);
    caixa.setTextValue(padrao);
    caixa.setOkButtonText(QStringLiteral("OK"));
    caixa.setCancelButtonText(QStringLiteral("Cancelar"));
    // Cancelling answers the empty text, the same as accepting an empty field.
    return caixa.exec() == QDialog::Accepted ? caixa.textValue() : QString();
}

QString PlataformaQt::entradaSenha(const QString& pergunta, const QString& titulo) {
    const SetaSobreCaixa seta;
    QInputDialog caixa(QApplication::activeWindow());
    caixa.setWindowTitle(titulo);
    caixa.setLabelText(pergunta);
    caixa.setTextEchoMode(QLineEdit::Password);
    caixa.setOkButtonText(QStringLiteral("OK"));
    caixa.setCancelButtonText(QStringLiteral("Cancelar"));
    return caixa.exec() == QDialog::Accepted ? caixa.textValue() : QString();
}

void PlataformaQt::mostrarModal(const QString& formulario) {
    const auto achado = formularios_.find(formulario);
    if (achado == formularios_.end())
        qFatal("Formulário não registrado: %s", qPrintable(formulario));
    achado->second();
}

bool PlataformaQt::iniciarProcesso(const QString& programa, const QString& argumento,
                                   const QString& pastaTrabalho) {
    try {
        // paraHost throws Erro for a path it cannot map (an unmapped drive); the catch below turns
        // that into false.
        const QString executavel = caminhos::paraHost(programa);
        // An empty working folder is passed as an empty QString, so the child starts in the
        // caller's current folder.
        const QString pasta = pastaTrabalho.isEmpty() ? QString() : caminhos::paraHost(pastaTrabalho);
#ifdef Q_OS_WIN
        // QProcess quotes a path or an argument that holds a blank, and puts two blanks before
        // native arguments: the line is handed to the system whole, as built. Naming the program
        // apart keeps an unquoted path with blanks from being read as a shorter one.
        const std::wstring nativo = QDir::toNativeSeparators(executavel).toStdWString();
        // For "C:\Prog A\x.exe" and "12<MARIA>1>>UNIDADE CENTRO" the line is "C:\Prog A\x.exe
        // 12<MARIA>1>>UNIDADE CENTRO", untouched.
        std::wstring linha = linhaDeComando(QDir::toNativeSeparators(executavel), argumento).toStdWString();
        QProcess processo;
        processo.setProgram(executavel);
        processo.setWorkingDirectory(pasta);
        // The lambda captures nativo and linha by reference; startDetached calls it before it
        // returns, while both still live.
        processo.setCreateProcessArgumentsModifier([&](QProcess::CreateProcessArguments* criacao) {
            criacao->applicationName = nativo.c_str();
            criacao->arguments = linha.data();
        });
        return processo.startDetached();
#else
        // An empty argumento starts the program with no argument rather than one empty argument.
        const QStringList argumentos = argumento.isEmpty() ? QStringList() : QStringList{argumento};
        return QProcess::startDetached(executavel, argumentos, pasta);
#endif
    } catch (const Erro&) {
        return false;
    }
}

bool PlataformaQt::abrirEndereco(const QString& endereco) {
    // TolerantMode accepts common slips such as unencoded blanks in the address.
    return QDesktopServices::openUrl(QUrl(endereco, QUrl::TolerantMode));
}

void PlataformaQt::cursorEspera() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }

void PlataformaQt::cursorNormal() { QGuiApplication::restoreOverrideCursor(); }

void PlataformaQt::encerrar() {
    // Leaving at once skips every destructor: the lock is released by hand, the streams flushed.
    if (trava_)
        trava_->unlock();
    std::fflush(nullptr);
    // _Exit skips atexit handlers and static destructors and ends with code 0.
    std::_Exit(0);
}

QDateTime PlataformaQt::agora() const { return QDateTime::currentDateTime(); }

QString PlataformaQt::nomeComputador() const { return nomeComputadorDoSistema(); }

QString PlataformaQt::pastaPrograma() const {
    // applicationDirPath is a host path; the form logic works with logical ones.
    return caminhos::paraLogico(QCoreApplication::applicationDirPath());
}

QString PlataformaQt::arquivoTrava() {
    // The user's own runtime folder: no other user can make or hold a lock there.
    QString pasta = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // RuntimeLocation can be empty when the system defines no runtime folder; the temporary folder
    // takes its place.
    if (pasta.isEmpty())
        pasta = QDir::tempPath();
    // For an application named "painel" the lock is "<folder>/painel.trava".
    return pasta + u'/' + QCoreApplication::applicationName() + QStringLiteral(".trava");
}

bool PlataformaQt::outraCopiaEmExecucao() {
    // A lock this process already holds means no other copy, and repeated calls never retake it.
    if (trava_ && trava_->isLocked())
        return false;
    // Replaces any earlier QLockFile that did not get the lock.
    trava_ = std::make_unique<QLockFile>(arquivoTrava());
    // Age never makes the lock stale; only a holder that is no longer running does.
    trava_->setStaleLockTime(0);
    // One attempt with no waiting.
    if (trava_->tryLock(0))
        return false;
    // Only LockFailedError (held by another live process) answers true; any other failure, such as
    // no permission, answers false and the program runs.
    return trava_->error() == QLockFile::LockFailedError;
}

}  // namespace painel
