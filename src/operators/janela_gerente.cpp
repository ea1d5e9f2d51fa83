#include "operators/janela_gerente.h"
#include "operators/abas_em_linhas.h"
#include "platform/controles.h"
#include "platform/twips.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace painel {

namespace {

using controles::criar;
using twips::lugar;
using twips::px;

const QColor CinzaEscuro(64, 64, 64);
const QColor Amarelo(255, 255, 0);

QFont fonteDasListas() {
    QFont fonte(QStringLiteral("Courier New"));
    fonte.setStyleHint(QFont::Monospace);
    fonte.setPointSizeF(8.25);
    return fonte;
}

QFont negrito() {
    QFont fonte(QStringLiteral("MS Sans Serif"));
    fonte.setPointSizeF(8.25);
    fonte.setBold(true);
    return fonte;
}

QLabel* rotulo(QWidget* pai, const QString& nome, const QString& texto, const QRect& onde, const QColor& fundo,
               const QColor& frente) {
    QLabel* r = controles::rotuloColorido(pai, nome, texto, onde, fundo, frente);
    r->setFont(negrito());
    return r;
}

// The title picture of the menu's artwork when the program carries it; a drawn name otherwise.
QPixmap logotipo(const QSize& tamanho) {
    const QString titulo = QStringLiteral(":/painel/titulo.png");
    if (QFile::exists(titulo))
        return QPixmap(titulo);
    QPixmap desenho(tamanho);
    desenho.fill(QColor(16, 40, 96));
    QPainter pintor(&desenho);
    QFont fonte(QStringLiteral("Serif"));
    fonte.setBold(true);
    fonte.setPixelSize(tamanho.height() / 2);
    pintor.setFont(fonte);
    pintor.setPen(QColor(240, 200, 80));
    pintor.drawText(desenho.rect(), Qt::AlignCenter, QStringLiteral("ELOVIA"));
    return desenho;
}

QString estiloCaixa(bool amarela) {
    QString estilo = QStringLiteral("QLineEdit { lineedit-password-character: 42;");
    if (amarela)
        estilo += QStringLiteral(" background-color: rgb(255, 255, 0);");
    return estilo + QStringLiteral(" }");
}

// Boxes on a tab page, one under another.
constexpr int TopoDasCaixas = 8;
constexpr int PassoDasCaixas = 22;
constexpr int AbasPorLinha = 5;

// A check box whose caption wraps at its blanks when the box is too narrow for one line, as the
// old boxes did.
class CaixaDeMarcar : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    void paintEvent(QPaintEvent*) override {
        QStylePainter pintor(this);
        QStyleOptionButton opcao;
        initStyleOption(&opcao);
        const QString legenda = opcao.text;
        opcao.text.clear();
        pintor.drawControl(QStyle::CE_CheckBox, opcao);
        const QRect area = style()->subElementRect(QStyle::SE_CheckBoxContents, &opcao, this);
        pintor.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
        pintor.drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, legenda);
    }
    // The caption's second line is part of the box.
    bool hitButton(const QPoint& ponto) const override { return rect().contains(ponto); }
};

}  // namespace

template <class Acao>
void JanelaGerente::tratar(Acao&& acao) {
    acao();
    // A save unloads this window and shows a new one: there is nothing left to show here.
    if (!logica_.descarregado())
        repintar();
}

JanelaGerente::JanelaGerente(Gerente& logica, QWidget* pai)
    : QDialog(pai, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      logica_(logica) {
    setObjectName(QStringLiteral("Gerente"));
    setWindowTitle(QStringLiteral("Gerente de Acessos"));
    setFixedSize(lugar(0, 0, 9600, 5940).size());

    criarCabecalhos();
    criarCaixasDeTexto();
    criarBotoes();
    criarListas();
    criarPainelDeDireitos();

    auto* imagem = criar<QLabel>(this, QStringLiteral("Image5"), lugar(3390, 60, 3120, 690));
    imagem->setScaledContents(true);
    imagem->setPixmap(logotipo(imagem->size()));

    rotulo(this, QStringLiteral("Label2"), QStringLiteral("Aguarde ajuste banco de dados"), lugar(6570, 630, 2910, 225),
           QColor(255, 0, 0), Amarelo)
        ->hide();

    // Name, code, confirmation, then the buttons; the lists and the panel last.
    QWidget* ordem[] = {caixas_[0],
                        caixas_[1],
                        caixas_[2],
                        findChild<QPushButton*>(QStringLiteral("Command1_0")),
                        excluir_,
                        findChild<QPushButton*>(QStringLiteral("Command2")),
                        findChild<QPushButton*>(QStringLiteral("Command3_0")),
                        findChild<QPushButton*>(QStringLiteral("Command3_1")),
                        findChild<QPushButton*>(QStringLiteral("Command1_1")),
                        configuracaoAvancada_,
                        operadores_,
                        entidades_,
                        findChild<AbasEmLinhas*>(QStringLiteral("TabDireitos"))};
    for (size_t i = 1; i < std::size(ordem); ++i)
        setTabOrder(ordem[i - 1], ordem[i]);
    caixas_[0]->setFocus();

    logica_.aoDescarregar([this] { done(QDialog::Accepted); });
}

void JanelaGerente::criarCabecalhos() {
    const QColor verde(0, 255, 0), ciano(0, 255, 255);
    rotulo(this, QStringLiteral("Label1_4"), QStringLiteral("Operadores"), lugar(75, 75, 3105, 210), verde, CinzaEscuro);
    rotulo(this, QStringLiteral("Label1_2"), QStringLiteral("Nome do operador"), lugar(3375, 855, 3105, 210), ciano,
           CinzaEscuro);
    rotulo(this, QStringLiteral("Label1_1"), QStringLiteral("Código de Acesso"), lugar(3375, 1380, 3105, 210), ciano,
           CinzaEscuro);
    rotulo(this, QStringLiteral("Label1_0"), QStringLiteral("Redigite para confirmar"), lugar(3375, 1920, 3105, 210),
           ciano, CinzaEscuro);
    rotulo(this, QStringLiteral("Label1_3"), QStringLiteral("Habilitado para:(somente um)"),
           lugar(6570, 855, 2850, 210), Amarelo, CinzaEscuro);
}

void JanelaGerente::criarCaixasDeTexto() {
    const struct {
        Gerente::Caixa caixa;
        const char* nome;
        int topo;
        bool senha;
    } caixas[] = {{Gerente::Caixa::Nome, "Text1", 1080, false},
                  {Gerente::Caixa::Codigo, "Text2", 1605, true},
                  {Gerente::Caixa::Confirmacao, "Text3", 2130, true}};
    for (const auto& c : caixas) {
        auto* caixa = criar<QLineEdit>(this, QString::fromLatin1(c.nome), lugar(3375, c.topo, 3105, 285));
        if (c.senha)
            caixa->setEchoMode(QLineEdit::Password);
        caixa->setStyleSheet(estiloCaixa(false));
        caixa->installEventFilter(this);
        const Gerente::Caixa qual = c.caixa;
        connect(caixa, &QLineEdit::textEdited, this, [this, qual](const QString& texto) { logica_.digitar(qual, texto); });
        caixas_[size_t(qual)] = caixa;
    }
}

void JanelaGerente::criarBotoes() {
    const struct {
        const char* nome;
        const char* legenda;
        QRect onde;
        void (Gerente::*acao)();
    } botoes[] = {
        {"Command1_0", "&Novo Operador", lugar(3375, 2430, 3090, 315), &Gerente::novoOperador},
        {"Command1_2", "&Excluir operador", lugar(7875, 2445, 1515, 315), &Gerente::excluirOperador},
        {"Command1_1", "&Sair", lugar(8250, 5550, 810, 315), &Gerente::sairDoPrograma},
        {"Command2", "&Gravar", lugar(660, 5550, 1515, 315), &Gerente::gravar},
        {"Command3_0", "&Marcar tudo", lugar(5175, 5565, 1515, 315), &Gerente::marcarTudo},
        {"Command3_1", "&Desmarcar tudo", lugar(2970, 5565, 1515, 315), &Gerente::desmarcarTudo},
        // Too narrow for its caption on one line: it wraps at the blank, as it always did.
        {"Command3_2", "&Configuração\nAvançada", lugar(7290, 75, 1515, 525), nullptr},
    };
    for (const auto& b : botoes) {
        QPushButton* botao = controles::botao(this, QString::fromLatin1(b.nome), QString::fromUtf8(b.legenda), b.onde);
        botao->installEventFilter(this);
        if (b.acao) {
            const auto acao = b.acao;
            connect(botao, &QPushButton::clicked, this, [this, acao] { tratar([&] { (logica_.*acao)(); }); });
        }
    }
    excluir_ = findChild<QPushButton*>(QStringLiteral("Command1_2"));
    configuracaoAvancada_ = findChild<QPushButton*>(QStringLiteral("Command3_2"));
    connect(configuracaoAvancada_, &QPushButton::clicked, this, [this] {
        auto* aviso = findChild<QLabel*>(QStringLiteral("Label2"));
        tratar([&] {
            logica_.configuracaoAvancada([aviso](bool visivel) {
                aviso->setVisible(visivel);
                aviso->repaint();
            });
        });
    });
}

void JanelaGerente::criarListas() {
    operadores_ = criar<QListWidget>(this, QStringLiteral("List1"), lugar(75, 315, 3120, 5100));
    entidades_ = criar<QListWidget>(this, QStringLiteral("List2"), lugar(6555, 1095, 2865, 1260));
    for (QListWidget* lista : {operadores_, entidades_})
        lista->setFont(fonteDasListas());
    // An entry is loaded when it becomes selected, by a click or by the arrow keys; a click on the
    // entry already selected changes nothing in the list, and loads it again all the same. The
    // list's current row is no choice: the list makes its first entry current when the focus
    // enters it with none, and Tab on the way to the rights must not load anybody.
    connect(operadores_, &QListWidget::itemSelectionChanged, this, [this] {
        const int linha = linhaSelecionada();
        if (!repintando_ && linha >= 0)
            tratar([&] { logica_.selecionarOperador(linha); });
    });
    operadores_->viewport()->installEventFilter(this);
    connect(operadores_, &QListWidget::pressed, this, [this](const QModelIndex& indice) {
        if (indice.row() == linhaAntesDoClique_)
            tratar([&] { logica_.selecionarOperador(indice.row()); });
    });
    connect(entidades_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (!repintando_)
            tratar([&] { logica_.marcarEntidade(entidades_->row(item), item->checkState() == Qt::Checked); });
    });
}

void JanelaGerente::criarPainelDeDireitos() {
    auto* painel = new AbasEmLinhas(AbasPorLinha, this);
    painel->setObjectName(QStringLiteral("TabDireitos"));
    painel->setGeometry(lugar(3405, 2910, 6060, 2550));
    painel->definirFonteDasAbas(negrito());
    for (int slot = 1; slot <= CaixasDireitos::Slots; ++slot)
        painel->adicionarAba(new QWidget, CaixasDireitos::legendaAba(slot));
    painel->adicionarAba(new QWidget, QStringLiteral("Vago"));

    // 2460 twips from the panel's left edge.
    const int esquerda = px(2460) - painel->areaDasPaginas().left();
    for (int slot = 1; slot <= CaixasDireitos::Slots; ++slot) {
        QWidget* pagina = painel->pagina(slot - 1);
        int topo = TopoDasCaixas;
        for (int elemento = 0; elemento < CaixasDireitos::elementos(slot); ++elemento) {
            const QString legenda = CaixasDireitos::legenda(slot, elemento);
            auto* caixa = new CaixaDeMarcar(legenda, pagina);
            caixa->setObjectName(QStringLiteral("Check%1_%2").arg(slot).arg(elemento));
            int largura = painel->areaDasPaginas().width() - esquerda - 4;
            int altura = PassoDasCaixas;
            // The old box of "Alterar      tudo" was as narrow as its first word: the caption wraps
            // at the blanks and stands on two lines.
            if (slot == 2 && elemento == 2) {
                QStyleOptionButton opcao;
                opcao.initFrom(caixa);
                const QRect indicador = caixa->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &opcao, caixa);
                const QString primeiraPalavra = legenda.section(QLatin1Char(' '), 0, 0) + QLatin1Char(' ');
                largura = indicador.right() + caixa->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing) +
                          caixa->fontMetrics().horizontalAdvance(primeiraPalavra);
                altura += caixa->fontMetrics().lineSpacing();
            }
            caixa->setGeometry(esquerda, topo, largura, altura);
            topo += altura;
            connect(caixa, &QCheckBox::clicked, this, [this, slot, elemento](bool marcada) {
                tratar([&] { logica_.marcarDireito(slot, elemento, marcada); });
            });
            direitos_[{slot, elemento}] = caixa;
        }
    }
    // The auditing slot's "Excluir" is kept and saved, never shown.
    direitos_[{11, 1}]->hide();
}

int JanelaGerente::linhaSelecionada() const {
    const QList<QListWidgetItem*> selecionados = operadores_->selectedItems();
    return selecionados.isEmpty() ? -1 : operadores_->row(selecionados.front());
}

void JanelaGerente::reject() {}

void JanelaGerente::closeEvent(QCloseEvent* evento) { evento->ignore(); }

void JanelaGerente::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    if (ativada_)
        return;
    ativada_ = true;
    if (QScreen* tela = screen())
        move(tela->availableGeometry().center() - rect().center());
    tratar([&] { logica_.ativar(); });
}

// Focus that leaves the window for a message box or another window comes back to the same box:
// that is no change of focus for the logic.
bool JanelaGerente::eventFilter(QObject* objeto, QEvent* evento) {
    if (auto* botao = qobject_cast<QPushButton*>(objeto)) {
        if (evento->type() == QEvent::Shortcut) {
            teclaDeAcesso(botao);
            return true;
        }
        // The press has already given the button the focus, or a focus-loss rule has kept it in
        // a box: then the click is dropped, as the access key's is.
        if (evento->type() == QEvent::MouseButtonPress && focusWidget() != botao)
            return true;
    }
    if (objeto == operadores_->viewport() && evento->type() == QEvent::MouseButtonPress)
        linhaAntesDoClique_ = linhaSelecionada();
    const bool entrou = evento->type() == QEvent::FocusIn;
    if ((entrou || evento->type() == QEvent::FocusOut) && !repintando_) {
        const Qt::FocusReason motivo = static_cast<QFocusEvent*>(evento)->reason();
        const bool outraJanela = motivo == Qt::ActiveWindowFocusReason || motivo == Qt::PopupFocusReason;
        for (size_t i = 0; i < caixas_.size(); ++i) {
            if (objeto != caixas_[i])
                continue;
            const auto caixa = static_cast<Gerente::Caixa>(i);
            if (entrou)
                tratar([&] { logica_.entrar(caixa); });
            else if (!outraJanela)
                tratar([&] { logica_.sair(caixa); });
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

// An access key moves the focus to its button before it presses it, as the old forms did: the box
// that had the focus runs its focus-loss rule first, and a rule that keeps the focus in a box (the
// confirmation that differs) stops the button's action.
void JanelaGerente::teclaDeAcesso(QPushButton* botao) {
    botao->setFocus(Qt::ShortcutFocusReason);
    if (focusWidget() == botao && botao->isEnabled())
        botao->click();
}

void JanelaGerente::repintar() {
    repintando_ = true;

    for (size_t i = 0; i < caixas_.size(); ++i) {
        const Gerente::CaixaTexto& estado = logica_.caixa(static_cast<Gerente::Caixa>(i));
        QLineEdit* caixa = caixas_[i];
        if (caixa->text() != estado.texto)
            caixa->setText(estado.texto);
        caixa->setEnabled(estado.habilitada);
        const QString estilo = estiloCaixa(estado.amarela);
        if (caixa->styleSheet() != estilo)
            caixa->setStyleSheet(estilo);
    }

    QStringList listados;
    for (int i = 0; i < operadores_->count(); ++i)
        listados << operadores_->item(i)->text();
    if (listados != logica_.operadores()) {
        operadores_->clear();
        operadores_->addItems(logica_.operadores());
    }
    operadores_->setCurrentRow(logica_.operadorSelecionado());
    if (logica_.operadorSelecionado() < 0)
        operadores_->clearSelection();

    const auto& entidades = logica_.entidades();
    bool mesmas = entidades_->count() == int(entidades.size());
    for (int i = 0; mesmas && i < entidades_->count(); ++i)
        mesmas = entidades_->item(i)->text() == entidades[size_t(i)].nome;
    if (!mesmas) {
        entidades_->clear();
        for (const auto& e : entidades) {
            auto* item = new QListWidgetItem(e.nome, entidades_);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        }
    }
    for (int i = 0; i < entidades_->count(); ++i)
        entidades_->item(i)->setCheckState(entidades[size_t(i)].marcada ? Qt::Checked : Qt::Unchecked);

    for (const auto& [posicao, caixa] : direitos_)
        caixa->setChecked(logica_.direitos().marcada(posicao.first, posicao.second));

    excluir_->setEnabled(logica_.excluirHabilitado());
    configuracaoAvancada_->setEnabled(logica_.configuracaoAvancadaHabilitada());

    if (const auto foco = logica_.foco()) {
        QLineEdit* caixa = caixas_[size_t(*foco)];
        if (focusWidget() != caixa)
            caixa->setFocus(Qt::OtherFocusReason);
        // Typing over the mask replaces it: the mask is no part of a code.
        if (*foco == Gerente::Caixa::Codigo && logica_.codigoMascarado())
            caixa->selectAll();
    }

    repintando_ = false;
}

void mostrarGerente(Estado& estado, Plataforma& plataforma) {
    Gerente logica(estado, plataforma);
    JanelaGerente janela(logica);
    janela.exec();
}

}  // namespace painel
