#pragma once

#include "config/config.h"
#include "data/banco_dados.h"
#include "install/modelo_banco.h"
#include "platform/caminhos.h"
#include "platform/erro.h"
#include "platform/texto.h"
#include "plataforma_teste.h"
#include "startup/estado.h"
#include "startup/registro_escola.h"
#include "unidade_teste.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <map>

namespace painel::teste {

// An installation on drive C: with only what the school configuration reaches: C:\ELOVIA, the
// school list ESCOLAS.MDB, and school folders with an ESCOLA.MDB whose EMPRESA table starts empty.
struct EscolaConfig {
    UnidadeTeste unidade;
    Estado estado;
    PlataformaTeste plataforma;

    explicit EscolaConfig(const QString& pasta = QStringLiteral("ESCOLA1")) {
        QDir().mkpath(unidade.caminho(QStringLiteral("ELOVIA")));
        QDir().mkpath(unidade.caminho(QStringLiteral("ELOVIA3/E3BASICO")));
        estado.CaminhoBase = QStringLiteral("C:\\");
        estado.PastaEscola = pasta;
        plataforma.programa = QStringLiteral("C:\\ELOVIA3");
        instalacao::criarBanco(instalacao::modeloEmbutido(QStringLiteral("escolas")), QStringLiteral("C:\\ELOVIA3\\ESCOLAS.MDB"));
        escola(pasta);
    }

    // A school folder with its ESCOLA.MDB (table EMPRESA of the installation's model, no rows).
    void escola(const QString& pasta) const {
        QDir().mkpath(unidade.caminho(QStringLiteral("ELOVIA3/%1/E3BASICO").arg(pasta)));
        instalacao::criarBanco(instalacao::modeloEmbutido(QStringLiteral("escola")), banco(pasta));
    }

    static QString banco(const QString& pasta) { return QStringLiteral("C:\\ELOVIA3\\%1\\E3BASICO\\ESCOLA.MDB").arg(pasta); }

    // The first EMPRESA record with the given stored values (already shifted) by field position.
    void registro(const QString& pasta, const std::map<int, Valor>& campos) const {
        BancoDados b = BancoDados::abrir(banco(pasta));
        Registros empresa = b.abrirRegistros(QStringLiteral("EMPRESA"));
        empresa.adicionarNovo();
        for (const auto& [campo, valor] : campos)
            empresa.definir(campo, valor);
        empresa.atualizar();
    }
    // Texts stored as the form stores them, from row 1 on.
    void registroDeTextos(const QString& pasta, const QStringList& textos) const {
        std::map<int, Valor> campos;
        for (int i = 0; i < textos.size(); ++i)
            campos[i + 1] = Valor(codificarEmpresa(textos[i]));
        registro(pasta, campos);
    }

    void escolaListada(const QString& nome, const QString& logo, const QString& pasta) const {
        BancoDados b = BancoDados::abrir(QStringLiteral("C:\\ELOVIA3\\ESCOLAS.MDB"));
        Registros lista = b.abrirRegistros(QStringLiteral("ESCOLAS"));
        lista.adicionarNovo();
        lista.definir(0, Valor(nome));
        lista.definir(1, Valor(logo));
        lista.definir(2, Valor(pasta));
        lista.atualizar();
    }

    // Every field of the first EMPRESA row as SQLite keeps it (type and bytes), one text per field.
    static QStringList bytesDoRegistro(const QString& pasta) {
        BancoDados b = BancoDados::abrir(banco(pasta));
        Registros empresa = b.abrirRegistros(QStringLiteral("EMPRESA"));
        QStringList campos;
        if (empresa.eof())
            return campos;
        for (int i = 0; i < empresa.numeroCampos(); ++i) {
            const QVariant v = empresa.campo(i).variante();
            campos << QStringLiteral("%1:%2").arg(QString::fromLatin1(v.typeName()),
                                                   QString::fromLatin1(v.toByteArray().toHex()));
        }
        return campos;
    }
    static int quantidadeDeRegistros(const QString& pasta) {
        BancoDados b = BancoDados::abrir(banco(pasta));
        return b.abrirRegistros(QStringLiteral("EMPRESA")).quantidade();
    }

    // A picture file inside a school folder; its bytes.
    QByteArray figura(const QString& pasta, const QString& nome, QColor cor = Qt::blue) const {
        QImage imagem(40, 20, QImage::Format_RGB32);
        imagem.fill(cor);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        imagem.save(&buffer, "BMP");
        unidade.gravarBytes(QStringLiteral("ELOVIA3/%1/%2").arg(pasta, nome), bytes);
        return bytes;
    }

    QStringList linhasDe(const QString& logico) const {
        try {
            return texto::lerLinhas(logico);
        } catch (const Erro&) {
            return {QStringLiteral("<ausente>")};
        }
    }
};

// The texts of GRID1's value column, rows 1 to 14.
inline QStringList valores(Config& c) {
    QStringList r;
    for (int linha = 1; linha <= Config::Linhas; ++linha)
        r << c.grade().texto(linha, 2);
    return r;
}

}  // namespace painel::teste
