#pragma once

#include "restore/restauracao.h"

#include <QDialog>
#include <QSet>
#include <functional>
#include <thread>

class QComboBox;
class QFileInfo;
class QLabel;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace painel::backup {

// The window of painel-restaurar: the archives of the backup folder newest first with the schools
// each holds (or one the user picks elsewhere); "Verificar" reads the chosen one back and shows
// what it would replace: all of it, one school's folder, or the databases checked in the list;
// "Restaurar" asks first, then restores with a progress bar and a summary. The work runs off the
// window's thread, and the window does not close until it ends.
class JanelaRestauracao : public QDialog {
    Q_OBJECT
public:
    // `pastaBackup`: logical or host folder whose *.ZIP are listed; `programa` and `unidade`: as in
    // PedidoRestauracao.
    JanelaRestauracao(const QString& pastaBackup, const QString& programa, const QString& unidade = {}, QWidget* pai = nullptr);
    ~JanelaRestauracao() override;

    QTreeWidget* arquivos() const { return arquivos_; }
    QTreeWidget* substituidos() const { return substituidos_; }
    QComboBox* escopo() const { return escopo_; }
    QPushButton* botaoVerificar() const { return verificar_; }
    QPushButton* botaoOutroArquivo() const { return outroArquivo_; }
    // An archive from elsewhere (the user's pick), put first in the list and chosen.
    void adicionarArquivo(const QString& arquivoHost);
    QPushButton* botaoRestaurar() const { return restaurar_; }
    QProgressBar* barra() const { return barra_; }
    QLabel* resumo() const { return resumo_; }
    // Seam for the fault tests: given to every restore the window starts, as
    // PedidoRestauracao::aposSubstituir.
    void aposSubstituir(std::function<void(const QString&)> chamada) { aposSubstituir_ = std::move(chamada); }

    // Escape and the close box: refused while a verification or a restore runs.
    void reject() override;

private:
    enum class Escopo { Tudo, Escola, Bancos };

    void listarArquivos(const QString& pastaHost);
    QTreeWidgetItem* itemDoArquivo(const QFileInfo& info);
    void escolherOutroArquivo();
    PedidoRestauracao pedidoDoArquivo() const;
    PedidoRestauracao pedido() const;
    Escopo escopoEscolhido() const;
    void verificar();
    bool confirmado(const PedidoRestauracao& pedido);
    void restaurarEscolhido();
    void emSegundoPlano(const QString& aguarde, std::function<void()> trabalho);
    std::function<void(int)> progressoNaBarra();
    void preencherEscopo(const QStringList& escolas);
    void esquecerPlano();
    void mostrarPlano(const PlanoRestauracao& plano);
    void listarSubstituidos();
    void mostrarResultado(const ResultadoRestauracao& resultado);
    void livre();
    void habilitar(bool sim);
    bool haEscolha() const;

    QString programa_;
    QString unidade_;
    PlanoRestauracao plano_;  // of the whole archive; the scope only filters it
    QSet<QString> bancosMarcados_;  // paths below the installation; kept while the scope shows something else
    QString aguarde_;  // while work runs: what the window says to a request to close it
    std::function<void(const QString&)> aposSubstituir_;
    std::thread trabalho_;
    QTreeWidget* arquivos_;
    QComboBox* escopo_;
    QTreeWidget* substituidos_;
    QString pastaHost_;
    QPushButton* verificar_;
    QPushButton* outroArquivo_;
    QPushButton* restaurar_;
    QProgressBar* barra_;
    QLabel* resumo_;
};

}  // namespace painel::backup
