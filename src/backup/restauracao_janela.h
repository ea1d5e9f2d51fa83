#pragma once

#include "backup/restauracao.h"

#include <QDialog>
#include <functional>
#include <thread>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTreeWidget;

namespace painel::backup {

// The window of painel-restaurar: the archives of the backup folder newest first; "Verificar" reads
// the chosen one back and shows what it would replace; "Restaurar" restores it with a progress bar
// and a summary. The work runs off the window's thread.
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
    QPushButton* botaoRestaurar() const { return restaurar_; }
    QProgressBar* barra() const { return barra_; }
    QLabel* resumo() const { return resumo_; }

private:
    void listarArquivos(const QString& pastaHost);
    PedidoRestauracao pedido() const;
    void emSegundoPlano(std::function<void()> trabalho);
    void mostrarPlano(const PlanoRestauracao& plano);
    void mostrarResultado(const ResultadoRestauracao& resultado);
    void ocupado(bool sim);

    QString unidade_;
    PlanoRestauracao plano_;
    std::thread trabalho_;
    QTreeWidget* arquivos_;
    QComboBox* escopo_;
    QTreeWidget* substituidos_;
    QPushButton* verificar_;
    QPushButton* restaurar_;
    QProgressBar* barra_;
    QLabel* resumo_;
};

}  // namespace painel::backup
