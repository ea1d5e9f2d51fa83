#pragma once

#include "backup/restauracao.h"

#include <QDialog>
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

// The window of painel-restaurar: the archives of the backup folder newest first (or one the user
// picks elsewhere); "Verificar" reads
// the chosen one back and shows what it would replace: all of it, one school's folder, or the
// databases checked in the list; "Restaurar" asks first, then restores with a progress bar and a
// summary. The work runs off the window's thread.
class JanelaRestauracao : public QDialog {
    Q_OBJECT
public:
    // `pastaBackup`: logical or host folder whose *.ZIP are listed; `unidade`: as in PedidoRestauracao.
    JanelaRestauracao(const QString& pastaBackup, const QString& unidade, QWidget* pai = nullptr);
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
    void emSegundoPlano(std::function<void()> trabalho);
    void mostrarPlano(const PlanoRestauracao& plano);
    void listarSubstituidos();
    void mostrarResultado(const ResultadoRestauracao& resultado);
    void ocupado(bool sim);
    bool haEscolha() const;

    QString unidade_;
    PlanoRestauracao plano_;  // of the whole archive; the scope only filters it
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
