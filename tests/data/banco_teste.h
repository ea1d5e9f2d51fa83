#pragma once

#include "data/banco_dados.h"
#include "data/servidor.h"
#include "platform/erro.h"
#include "servidor_teste.h"

#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

// The engine the data tests run on. A test program with a table of engines sets it from its
// global data row (motoresDeTeste / definirMotorDaLinha); every other one stays on files.
enum class MotorTeste { Arquivo, Servidor };

inline MotorTeste& motorDeTeste() {
    static MotorTeste motor = MotorTeste::Arquivo;
    return motor;
}

// The global data of a test program whose every test runs on each engine.
inline void motoresDeTeste() {
    QTest::addColumn<MotorTeste>("motor");
    QTest::newRow("arquivo") << MotorTeste::Arquivo;
    QTest::newRow("servidor") << MotorTeste::Servidor;
}

// The server's row needs the test server (PAINEL_TESTE_SERVIDOR); without it that row is skipped.
#define DEFINIR_MOTOR_DA_LINHA()                                                                      \
    do {                                                                                              \
        QFETCH_GLOBAL(MotorTeste, motor);                                                             \
        motorDeTeste() = motor;                                                                       \
        if (motor == MotorTeste::Servidor && !painel::teste::uriServidorTeste())                      \
            QSKIP("no test server (PAINEL_TESTE_SERVIDOR): run through ctest");                       \
    } while (false)

// Every test database of the program on the server lives in one database of its own there, each
// in a schema of a folder below one base folder.
struct ServidorDosTestes {
    QTemporaryDir base;
    painel::teste::BancoServidorTeste banco{*painel::teste::uriServidorTeste()};
    painel::ServidorDaInstalacao servidor{base.path() + QLatin1Char('/'), banco.uri()};

    static ServidorDosTestes& unico() {
        static ServidorDosTestes s;
        return s;
    }
};

// A database in a fresh temporary folder, built by SQL, for the data tests: a file, or a schema on
// the test server when the engine of the row is the server.
struct BancoTeste {
    QTemporaryDir pasta;
    QString caminho;
    painel::BancoDados banco;

    explicit BancoTeste(const QString& sql = {}, const QString& nome = QStringLiteral("TESTE.MDB"))
        : pasta(pastaDoMotor()), caminho(pasta.filePath(nome)), banco(painel::BancoDados::criar(caminho)) {
        if (!sql.isEmpty()) banco.executar(sql);
    }

    static bool noServidor() { return motorDeTeste() == MotorTeste::Servidor; }

private:
    static QString pastaDoMotor() {
        if (!noServidor()) {
            painel::definirServidor(std::nullopt);
            return QDir::tempPath() + QStringLiteral("/banco_teste-XXXXXX");
        }
        ServidorDosTestes& s = ServidorDosTestes::unico();
        painel::definirServidor(s.servidor);
        return s.base.filePath(QStringLiteral("XXXXXX"));
    }
};

// One field of every row of a set, in the set's order, as text.
inline QStringList nomes(painel::Registros& r, const QString& campo = QStringLiteral("NOME")) {
    QStringList lista;
    if (r.quantidade() == 0) return lista;
    for (r.moverPrimeiro(); !r.eof(); r.moverProximo()) lista << r.campo(campo).texto();
    return lista;
}

// The error number an action raises, 0 when it raises none.
inline int numeroDoErro(const std::function<void()>& acao) {
    try {
        acao();
    } catch (const painel::Erro& e) {
        return e.numero();
    }
    return 0;
}
