#include "menu/janela_painel.h"

#include "menu/janela_progresso_tarefas.h"
#include "menu/logica_painel.h"
#include "platform/twips.h"
#include "updates/baixador_qt.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <algorithm>

namespace painel {

namespace {

using twips::lugar;
using twips::px;

// The form was drawn with Windows fonts at 96 dpi. The family is asked for by its name, with the
// sans face that the installation script brings as the next choice (naming it saves the font
// system a costly search for a stand-in at every start); the size is kept in pixels so that text
// keeps its size against the controls, which are placed in pixels too.
QFont fonte(const QString& familia, double pontos, bool negrito, bool italico = false) {
    QFont f;
    f.setFamilies({familia, QStringLiteral("DejaVu Sans")});
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(qRound(pontos * 96 / 72));
    f.setBold(negrito);
    f.setItalic(italico);
    return f;
}

QFont fontePadrao() {
    return fonte(QStringLiteral("MS Sans Serif"), 8.25, false);
}

void pintarTexto(QWidget* controle, const QColor& cor) {
    QPalette paleta = controle->palette();
    if (paleta.color(QPalette::WindowText) == cor)
        return;
    paleta.setColor(QPalette::WindowText, cor);
    controle->setPalette(paleta);
}

void pintarFundo(QWidget* controle, const QColor& cor) {
    QPalette paleta = controle->palette();
    paleta.setColor(QPalette::Window, cor);
    paleta.setColor(QPalette::Base, cor);
    controle->setPalette(paleta);
    controle->setAutoFillBackground(true);
}

// A caption with its access key underlined, as the old labels showed it ("&&" is a plain '&').
// It paints the mnemonic itself: a rich-text label per caption cost more than the rest of the
// window at every start.
class LegendaComAcesso : public QLabel {
public:
    using QLabel::QLabel;
    QSize sizeHint() const override { return fontMetrics().size(Qt::TextShowMnemonic, text()); }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter pintor(this);
        pintor.setPen(palette().color(QPalette::WindowText));
        pintor.drawText(rect(), int(alignment()) | Qt::TextShowMnemonic, text());
    }
};

// The letter of a caption's access key, upper-cased; a null character when it has none.
QChar letraDeAcesso(const QString& legenda) {
    const QKeySequence tecla = QKeySequence::mnemonic(legenda);
    if (tecla.isEmpty())
        return {};
    return QChar(tecla[0].key()).toUpper();
}

QLabel* rotulo(QWidget* pai, const QString& nome, const QRect& onde, const QFont& f, const QColor& cor) {
    auto* r = new QLabel(pai);
    r->setObjectName(nome);
    r->setGeometry(onde);
    r->setFont(f);
    pintarTexto(r, cor);
    return r;
}

QLabel* figura(QWidget* pai, const QString& nome, const QRect& onde, const QString& recurso) {
    auto* imagem = new QLabel(pai);
    imagem->setObjectName(nome);
    imagem->setGeometry(onde);
    imagem->setScaledContents(true);
    imagem->setPixmap(QPixmap(recurso));
    return imagem;
}

// The hot spots are invisible areas over the picture; they paint nothing.
QWidget* pontoSensivel(QDialog* pai, const QString& nome, const QRect& onde) {
    auto* ponto = new QWidget(pai);
    ponto->setObjectName(nome);
    ponto->setGeometry(onde);
    ponto->installEventFilter(pai);
    return ponto;
}

}  // namespace

// A tool window, so that the menu has no button in the task bar.
JanelaPainel::JanelaPainel(LogicaPainel& logica, QWidget* pai)
    : QDialog(pai, Qt::Tool | Qt::FramelessWindowHint), logica_(logica) {
    setObjectName(QStringLiteral("PAINEL"));
    setWindowTitle(QStringLiteral("PAINEL"));
    setWindowIcon(QIcon(QStringLiteral(":/painel/icone.png")));
    setFixedSize(px(9570), px(7170));
    setFont(fontePadrao());
    // The thin margins that the background picture leaves free belong to its frame.
    pintarFundo(this, QColor(12, 20, 34));

    criarControles();
    ordenarTabulacao();
    focoInicial_->setFocus();

    if (const QScreen* tela = screen())
        move(tela->availableGeometry().center() - rect().center());

    auto* relogio = new QTimer(this);
    relogio->setObjectName(QStringLiteral("Timer1"));
    relogio->setInterval(1000);
    connect(relogio, &QTimer::timeout, this, [this] {
        logica_.tique();
        atualizar();
    });
    relogio->start();

    logica_.acompanharManutencao([this] { atualizar(); });
    progresso_ = new JanelaProgressoTarefas(this);
    logica_.acompanharTarefas(progresso_);
    connect(progresso_, &JanelaProgressoTarefas::cancelado, this, [this] { logica_.cancelarTarefas(); });
    atualizar();
}

JanelaPainel::~JanelaPainel() { logica_.acompanharTarefas(nullptr); }

// The first showing is the first activation; the later ones follow the forms the menu shows.
void JanelaPainel::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    if (!std::exchange(ativada_, true))
        depois([this] { logica_.ativar(); });
}

void JanelaPainel::criarControles() {
    // Creation order is stacking order: the background first, behind everything.
    figura(this, QStringLiteral("Image6"), lugar(60, 180, 9510, 6945), QStringLiteral(":/painel/fundo.bmp"));
    figura(this, QStringLiteral("Image1"), lugar(150, -15, 9285, 435), QStringLiteral(":/painel/titulo.png"));

    const QColor amarelo(255, 255, 0);
    banner_ = rotulo(this, QStringLiteral("Label2"), lugar(-165, 390, 9690, 285),
                     fonte(QStringLiteral("Arial"), 9, false), amarelo);
    banner_->setAlignment(Qt::AlignCenter);
    banner_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    banner_->setTextFormat(Qt::PlainText);
    pintarFundo(banner_, QColor(0, 0, 0));

    relogio_ = rotulo(this, QStringLiteral("Label7"), lugar(255, 765, 8595, 630),
                      fonte(QStringLiteral("Verdana"), 14.25, true, true), amarelo);
    relogio_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    const QFont fonteAjuda = fonte(QStringLiteral("MS Sans Serif"), 13.5, true);
    ajuda_ = rotulo(this, QStringLiteral("Label3"), lugar(5220, 1605, 3525, 1725), fonteAjuda, QColor(0, 0, 0));
    ajudaCopia_ =
        rotulo(this, QStringLiteral("Label4"), lugar(5220, 1635, 3525, 1770), fonteAjuda, QColor(255, 0, 0));
    for (QLabel* ajuda : {ajuda_, ajudaCopia_}) {
        ajuda->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        ajuda->setWordWrap(true);
        ajuda->setTextFormat(Qt::PlainText);
    }

    const QFont fonteLegenda = fonte(QStringLiteral("Arial"), 9.75, true, true);
    for (const EntradaMenu& entrada : tabelaModulos()) {
        QLabel* legenda = new LegendaComAcesso(entrada.legenda, this);
        legenda->setObjectName(QStringLiteral("Label1_%1").arg(entrada.indice));
        legenda->move(px(entrada.lugarLegenda.x()), px(entrada.lugarLegenda.y()));
        legenda->setFont(fonteLegenda);
        legenda->setTextFormat(Qt::PlainText);
        pintarTexto(legenda, entrada.cor);
        if (entrada.tamanhoLegenda.isEmpty()) {
            legenda->adjustSize();
        } else {
            legenda->resize(px(entrada.tamanhoLegenda.width()), px(entrada.tamanhoLegenda.height()));
            legenda->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        }
        legenda->setMouseTracking(true);
        legenda->installEventFilter(this);
        legendas_[entrada.indice] = legenda;
    }

    // Off-screen buttons: they exist for their access keys and their place in the tab order.
    auto botaoForaDaTela = [this](const QString& nome, const QString& legenda, int topo) {
        auto* botao = new QPushButton(legenda, this);
        botao->setObjectName(nome);
        botao->setGeometry(lugar(-1500, topo, 1515, 330));
        botao->setAutoDefault(false);
        botao->installEventFilter(this);
        return botao;
    };
    focoInicial_ = botaoForaDaTela(QStringLiteral("Command2"), QStringLiteral("Foco inicial"), 90);
    for (const EntradaMenu& entrada : tabelaModulos()) {
        if (!entrada.legendaBotao.isEmpty())
            botoes_[entrada.indice] = botaoForaDaTela(QStringLiteral("Command1_%1").arg(entrada.indice),
                                                      entrada.legendaBotao, entrada.topoBotao);
    }

    manutencao_ = rotulo(this, QStringLiteral("Label6"), lugar(1185, 4815, 7095, 615),
                         fonte(QStringLiteral("MS Sans Serif"), 24, true), QColor(0, 0, 0));
    manutencao_->setText(QStringLiteral("EM MANUTENÇÃO"));
    manutencao_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    pintarFundo(manutencao_, amarelo);
    manutencao_->hide();

    // What is typed stays hidden; the prompt shows while the box is empty.
    senhaMaster_ = new QLineEdit(this);
    senhaMaster_->setObjectName(QStringLiteral("Text1"));
    senhaMaster_->setPlaceholderText(QStringLiteral("Digite a senha master"));
    senhaMaster_->setEchoMode(QLineEdit::Password);
    senhaMaster_->setGeometry(lugar(4185, 90, 1635, 240));
    senhaMaster_->setFrame(false);
    pintarFundo(senhaMaster_, QColor(0, 192, 192));
    senhaMaster_->installEventFilter(this);
    senhaMaster_->hide();

    pontoCores_ = pontoSensivel(this, QStringLiteral("Image2"), lugar(3660, 90, 360, 240));
    pontoConfiguracao_ = pontoSensivel(this, QStringLiteral("Image4"), lugar(615, 75, 165, 150));
    pontoSenhaMaster_ = pontoSensivel(this, QStringLiteral("Image5"), lugar(0, 0, 165, 195));
    pontoBanner_ = pontoSensivel(this, QStringLiteral("Image3"), lugar(9420, 0, 135, 195));

    auto* remotos = new QListWidget(this);
    remotos->setObjectName(QStringLiteral("lstRemote"));
    remotos->setGeometry(lugar(9255, 3210, 2565, 2985));
    remotos->hide();
}

void JanelaPainel::ordenarTabulacao() {
    std::vector<const EntradaMenu*> comBotao;
    for (const EntradaMenu& entrada : tabelaModulos()) {
        if (botoes_[entrada.indice])
            comBotao.push_back(&entrada);
    }
    std::sort(comBotao.begin(), comBotao.end(),
              [](const EntradaMenu* a, const EntradaMenu* b) { return a->ordemTab < b->ordemTab; });
    QWidget* anterior = focoInicial_;
    for (const EntradaMenu* entrada : comBotao) {
        setTabOrder(anterior, botoes_[entrada->indice]);
        anterior = botoes_[entrada->indice];
    }
    for (const char* nome : {"Text1", "lstRemote"}) {
        QWidget* proximo = findChild<QWidget*>(QLatin1String(nome));
        setTabOrder(anterior, proximo);
        anterior = proximo;
    }
}

void JanelaPainel::atualizar() {
    for (int i = 0; i < QuantidadeEntradas; ++i)
        pintarTexto(legendas_[i], logica_.corLegenda(i));
    ajuda_->setText(logica_.textoAjuda());
    ajudaCopia_->setText(logica_.textoAjuda());
    relogio_->setText(logica_.textoRelogio());
    banner_->setText(logica_.textoBanner());
    manutencao_->setVisible(logica_.manutencaoVisivel());
    for (const EntradaMenu& entrada : tabelaModulos())
        if (entrada.acao == AcaoMenu::Sair)
            legendas_[entrada.indice]->setVisible(logica_.legendaSairVisivel());
    senhaMaster_->setVisible(logica_.senhaMasterVisivel());
}

void JanelaPainel::depois(std::function<void()> tratador) {
    QTimer::singleShot(0, this, [this, tratador = std::move(tratador)] {
        tratador();
        atualizar();
    });
}

bool JanelaPainel::eventFilter(QObject* objeto, QEvent* evento) {
    for (int i = 0; i < QuantidadeEntradas; ++i) {
        if (objeto == botoes_[i])
            return tratarBotao(i, evento) || tratarLetra(evento);
        if (objeto == legendas_[i])
            return tratarLegenda(legendas_[i], i, evento);
    }
    if (objeto == focoInicial_)
        return tratarLetra(evento);
    if (objeto == senhaMaster_)
        return tratarSenhaMaster(evento);
    return tratarPontoSensivel(objeto, evento) || QDialog::eventFilter(objeto, evento);
}

bool JanelaPainel::tratarPontoSensivel(QObject* objeto, QEvent* evento) {
    const QEvent::Type tipo = evento->type();
    if (objeto == pontoBanner_ && (tipo == QEvent::MouseButtonPress || tipo == QEvent::MouseButtonRelease)) {
        tipo == QEvent::MouseButtonPress ? logica_.pressionarBanner() : logica_.soltarBanner();
        atualizar();
        return true;
    }
    if (tipo != QEvent::MouseButtonDblClick)
        return false;
    if (objeto == pontoSenhaMaster_) {
        logica_.duploCliqueSenhaMaster();
        atualizar();
        senhaMaster_->setFocus(Qt::MouseFocusReason);
        return true;
    }
    if (objeto == pontoCores_) {
        depois([this] { logica_.duploCliqueCores(); });
        return true;
    }
    if (objeto == pontoConfiguracao_) {
        depois([this] { logica_.duploCliqueConfiguracao(); });
        return true;
    }
    return false;
}

bool JanelaPainel::tratarSenhaMaster(QEvent* evento) {
    if (evento->type() == QEvent::FocusIn) {
        QTimer::singleShot(0, senhaMaster_, &QLineEdit::selectAll);
        return false;
    }
    if (evento->type() != QEvent::FocusOut)
        return false;
    // Another window taking the keyboard (a message box, another program) is no leaving of the box.
    const Qt::FocusReason motivo = static_cast<QFocusEvent*>(evento)->reason();
    if (motivo == Qt::ActiveWindowFocusReason || motivo == Qt::PopupFocusReason || !senhaMaster_->isVisible())
        return false;
    const QString digitado = senhaMaster_->text();
    senhaMaster_->clear();
    depois([this, digitado] { logica_.senhaMasterDigitada(digitado); });
    return false;
}

bool JanelaPainel::tratarBotao(int indice, QEvent* evento) {
    switch (evento->type()) {
    case QEvent::Shortcut:
        teclaDeAcesso(indice);
        return true;
    case QEvent::FocusIn: {
        // Coming back to the window (a modal form closed) returns the focus without a choice.
        const Qt::FocusReason motivo = static_cast<QFocusEvent*>(evento)->reason();
        if (motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason)
            depois([this, indice] { logica_.focoBotao(indice); });
        return false;
    }
    default:
        return false;
    }
}

// On a button, the plain letter of an access key acts as Alt and the letter do, as the old
// toolkit had it: buttons take no typing.
bool JanelaPainel::tratarLetra(QEvent* evento) {
    if (evento->type() != QEvent::KeyPress)
        return false;
    const auto* tecla = static_cast<QKeyEvent*>(evento);
    if ((tecla->modifiers() & ~Qt::ShiftModifier) != Qt::NoModifier || tecla->text().size() != 1)
        return false;
    const QChar letra = tecla->text().at(0).toUpper();
    for (int i = 0; i < QuantidadeEntradas; ++i) {
        if (botoes_[i] && letraDeAcesso(botoes_[i]->text()) == letra) {
            teclaDeAcesso(i);
            return true;
        }
    }
    return false;
}

// The access key gives the button the focus, and the focus makes the choice; a push button of
// this toolkit would only click. The button that kept the focus after a login closed chooses at
// its key all the same, or its module could not be chosen again by keyboard.
void JanelaPainel::teclaDeAcesso(int indice) {
    QPushButton* botao = botoes_[indice];
    if (botao->hasFocus())
        depois([this, indice] { logica_.focoBotao(indice); });
    else
        botao->setFocus(Qt::ShortcutFocusReason);
}

bool JanelaPainel::tratarLegenda(QLabel* legenda, int indice, QEvent* evento) {
    switch (evento->type()) {
    case QEvent::MouseMove:
        logica_.movimentoLegenda(indice);
        atualizar();
        return false;
    case QEvent::MouseButtonDblClick:
        // The second click of a double click is no click of its own.
        duploClique_ = true;
        return false;
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(evento);
        if (mouse->button() != Qt::LeftButton)
            return false;
        if (std::exchange(duploClique_, false))
            return false;
        if (legenda->rect().contains(mouse->position().toPoint()))
            depois([this, indice] { logica_.cliqueLegenda(indice); });
        return false;
    }
    default:
        return false;
    }
}

void JanelaPainel::keyPressEvent(QKeyEvent* evento) {
    // The menu has no cancel button: Escape must not close it.
    if (evento->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(evento);
}

void mostrarPainel(Estado& estado, Plataforma& plataforma) {
    BaixadorQt baixador;
    LogicaPainel logica(estado, plataforma, baixador);
    logica.carregar();
    JanelaPainel janela(logica);
    janela.exec();
}

}  // namespace painel
