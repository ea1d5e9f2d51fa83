/*
 * Reads the database templates embedded as Qt resources and builds databases from them. A template
 * is plain text with one command per line: tabela NAME opens a table, campo NAME TYPE adds a field
 * to it, and linha gives a row with one value for each field that is not autonumbered. palavras
 * splits a line, interpretarLinha applies it to the last table opened, and interpretarModelo turns
 * any invalid_argument into FalhaInstalacao naming the template and the line. criarTabela and
 * criarBanco then replay the definitions and rows into a BancoDados.
 */
#include "install/modelo_banco.h"

#include "install/falha_instalacao.h"
#include "platform/erro.h"

#include <QFile>
#include <QRegularExpression>

#include <algorithm>

// The resource lives in this static library; nothing would pull it into the program otherwise.
static void carregarRecursoModelos() {
    // The lambda runs only on the first call, since a static local is initialised once; later
    // calls do nothing.
    static const bool carregado = [] {
        Q_INIT_RESOURCE(modelos);
        return true;
    }();
    Q_UNUSED(carregado);
}

namespace painel::instalacao {

namespace {

bool autoNumerado(const DefinicaoCampo& campo) { return campo.atributos & AtributoAutoIncremento; }

// The model's type names are the declared types that the database layer keeps.
DefinicaoCampo campoDoTipo(const QString& nome, const QString& tipo) {
    // TEXT(n) is matched whole, with n as the field's length: TEXT(40) gives a text field of
    // length 40. Forms such as text(40) or TEXT( 40) fall through to the table below and are
    // refused.
    static const QRegularExpression textoComTamanho(QStringLiteral("^TEXT\\((\\d+)\\)$"));
    struct Tipo {
        const char* nome;
        TipoCampo tipo;
        int tamanho;
        int atributos;
    };
    // Every other type name must match an entry exactly, letter case included. COUNTER is the only
    // entry carrying AtributoAutoIncremento, so it is the only field the database numbers by
    // itself.
    static const Tipo tipos[] = {
        {"MEMO", TipoCampo::Memorando, 0, 0},    {"BIT", TipoCampo::Booleano, 1, 0},
        {"BYTE", TipoCampo::Byte, 1, 0},         {"INTEGER", TipoCampo::Inteiro, 2, 0},
        {"LONG", TipoCampo::Longo, 4, 0},        {"COUNTER", TipoCampo::Longo, 4, AtributoAutoIncremento},
        {"SINGLE", TipoCampo::Simples, 4, 0},    {"DOUBLE", TipoCampo::Duplo, 8, 0},
        {"CURRENCY", TipoCampo::Moeda, 8, 0},    {"DATETIME", TipoCampo::Data, 8, 0},
        {"LONGBINARY", TipoCampo::Binario, 0, 0},
    };
    DefinicaoCampo campo;
    campo.nome = nome;
    const auto texto = textoComTamanho.match(tipo);
    if (texto.hasMatch()) {
        campo.tipo = TipoCampo::Texto;
        campo.tamanho = texto.captured(1).toInt();
    } else {
        const auto t = std::find_if(std::begin(tipos), std::end(tipos),
                                    [&](const Tipo& t) { return tipo == QLatin1String(t.nome); });
        if (t == std::end(tipos))
            throw std::invalid_argument("tipo de campo desconhecido: " + tipo.toStdString());
        campo.tipo = t->tipo;
        campo.tamanho = t->tamanho;
        campo.atributos = t->atributos;
    }
    campo.permiteVazio = campo.tipo == TipoCampo::Texto || campo.tipo == TipoCampo::Memorando;
    return campo;
}

// Splits a line into words and quoted texts; a '#' outside quotes ends the line. Quoted texts
// come back with their quotes so that a value can tell "0" from 0.
QStringList palavras(const QString& linha) {
    // For the line linha "a#b" 7 # nota the words are linha, "a#b" with its quotes, and 7. The '#'
    // inside the quotes is kept, and the one after 7 ends the line. A doubled quote inside a
    // quoted text stands for one quote, and a quote with no closing one raises invalid_argument.
    QStringList resultado;
    qsizetype i = 0;
    while (i < linha.size()) {
        const QChar c = linha[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('#')) {
            break;
        } else if (c == QLatin1Char('"')) {
            QString texto = QStringLiteral("\"");
            ++i;
            for (;;) {
                if (i >= linha.size())
                    throw std::invalid_argument("aspas sem fechamento");
                if (linha[i] == QLatin1Char('"')) {
                    if (i + 1 < linha.size() && linha[i + 1] == QLatin1Char('"')) {
                        texto += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                texto += linha[i++];
            }
            resultado << texto + QLatin1Char('"');
        } else {
            // An unquoted word runs to the next space or '#', so a quote inside it is kept as a
            // plain character.
            const qsizetype inicio = i;
            while (i < linha.size() && !linha[i].isSpace() && linha[i] != QLatin1Char('#'))
                ++i;
            resultado << linha.mid(inicio, i - inicio);
        }
    }
    return resultado;
}

// The forms are tried in order. A quoted word gives its text without the outer quotes, NULL gives
// an empty value, then comes a whole number, then a real. So "0" is text, 0 is an integer, 2.5 is
// a double and 1e3 is the double 1000; anything else raises invalid_argument.
Valor valorDe(const QString& palavra) {
    if (palavra.startsWith(QLatin1Char('"')))
        return Valor(palavra.mid(1, palavra.size() - 2));
    if (palavra == QLatin1String("NULL"))
        return Valor();
    bool ok = false;
    if (const qint64 inteiro = palavra.toLongLong(&ok); ok)
        return Valor(inteiro);
    if (const double real = palavra.toDouble(&ok); ok)
        return Valor(real);
    throw std::invalid_argument("valor inválido: " + palavra.toStdString());
}

// A tabela line must have exactly one name. Every other command applies to the last table opened,
// so none may come before the first tabela.
void interpretarLinha(const QStringList& p, ModeloBanco& modelo) {
    const QString& comando = p[0];
    if (comando == QLatin1String("tabela") && p.size() == 2) {
        TabelaModelo tabela;
        tabela.definicao.nome = p[1];
        modelo.tabelas.push_back(std::move(tabela));
        return;
    }
    if (modelo.tabelas.empty())
        throw std::invalid_argument("esperava \"tabela NOME\"");
    TabelaModelo& tabela = modelo.tabelas.back();
    if (comando == QLatin1String("campo") && p.size() == 3) {
        // Fields are closed once a row has been given, since rows are kept as plain value lists
        // matched against the fields only by position.
        if (!tabela.linhas.empty())
            throw std::invalid_argument("campo depois das linhas da tabela");
        tabela.definicao.campos.push_back(campoDoTipo(p[1], p[2]));
        return;
    }
    if (comando == QLatin1String("linha")) {
        // With fields ID COUNTER, NOME TEXT(40) and VALOR DOUBLE, a row takes two values, for NOME
        // and VALOR.
        const auto esperados = std::count_if(tabela.definicao.campos.begin(), tabela.definicao.campos.end(),
                                             [](const DefinicaoCampo& c) { return !autoNumerado(c); });
        if (p.size() - 1 != esperados)
            throw std::invalid_argument("a linha deveria ter " + std::to_string(esperados) + " valores");
        std::vector<Valor> valores;
        for (qsizetype i = 1; i < p.size(); ++i)
            valores.push_back(valorDe(p[i]));
        tabela.linhas.push_back(std::move(valores));
        return;
    }
    throw std::invalid_argument("linha não reconhecida");
}

}  // namespace

// A linear search that returns the first table with that exact name. A missing table is an
// installation failure, not an empty result.
const TabelaModelo& ModeloBanco::tabela(const QString& nome) const {
    for (const TabelaModelo& t : tabelas)
        if (t.definicao.nome == nome)
            return t;
    throw FalhaInstalacao(QStringLiteral("O modelo não tem a tabela %1.").arg(nome));
}

ModeloBanco interpretarModelo(const QString& texto, const QString& origem) {
    ModeloBanco modelo;
    // Lines are split on line feeds only. A trailing carriage return is a space to palavras, so
    // CRLF text reads the same. Blank lines and comment-only lines give no words and are skipped.
    const QStringList linhas = texto.split(QLatin1Char('\n'));
    for (qsizetype n = 0; n < linhas.size(); ++n) {
        try {
            const QStringList p = palavras(linhas[n]);
            if (!p.isEmpty())
                interpretarLinha(p, modelo);
        } catch (const std::invalid_argument& e) {
            // Only parse errors become FalhaInstalacao here, with lines counted from 1.
            throw FalhaInstalacao(QStringLiteral("Modelo %1, linha %2: %3")
                                      .arg(origem)
                                      .arg(n + 1)
                                      .arg(QString::fromStdString(e.what())));
        }
    }
    return modelo;
}

ModeloBanco modeloEmbutido(const QString& nome) {
    // The resource is registered before the first open. The template is read and parsed again on
    // every call.
    carregarRecursoModelos();
    const QString recurso = QStringLiteral(":/modelos/%1.modelo").arg(nome);
    QFile arquivo(recurso);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw FalhaInstalacao(QStringLiteral("O modelo %1 não está embutido no programa.").arg(recurso));
    return interpretarModelo(QString::fromUtf8(arquivo.readAll()), recurso);
}

// Row values are consumed in field order, skipping autonumbered fields so the database numbers
// them; a table with no rows is only created.
void criarTabela(BancoDados& banco, const TabelaModelo& tabela) {
    banco.criarTabela(tabela.definicao);
    if (tabela.linhas.empty())
        return;
    Registros registros = banco.abrirRegistros(tabela.definicao.nome);
    for (const std::vector<Valor>& linha : tabela.linhas) {
        registros.adicionarNovo();
        auto valor = linha.begin();
        for (const DefinicaoCampo& campo : tabela.definicao.campos)
            if (!autoNumerado(campo))
                registros.definir(campo.nome, *valor++);
        registros.atualizar();
    }
}

void criarBanco(const ModeloBanco& modelo, const QString& caminho) {
    BancoDados banco = BancoDados::criar(caminho);
    // All tables of the file are made inside one transaction, confirmed only after the last of
    // them. An exception from any table leaves before confirmar is called.
    Transacao transacao(banco);
    for (const TabelaModelo& tabela : modelo.tabelas)
        criarTabela(banco, tabela);
    transacao.confirmar();
}

}  // namespace painel::instalacao
