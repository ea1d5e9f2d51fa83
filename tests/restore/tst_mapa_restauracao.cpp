/*
 * Checks how MapaRestauracao turns archive entry names into Windows paths for a restore. Entry
 * names are relative to a drive root and use '/' separators. A map is built from the roots the
 * archive recorded (installation and photos folder, or none), the installation restored into, and
 * an optional drive that replaces the drive of the roots. destino gives each entry's target, and
 * naInstalacao gives its path below the installation or nothing. instalacaoNoArquivo and
 * instalacao give the two folders a confirmation names.
 */
#include "platform/erro.h"
#include "restore/mapa_restauracao.h"

#include <QTest>

using namespace painel;
using namespace painel::backup;

namespace {

const QString Sistemas = QStringLiteral("D:\\Sistemas\\Elovia3");
const QString Fotos = QStringLiteral("C:\\ELOVIA\\ELOVIA3\\E3fotos");
const QString NaoEsta = QStringLiteral("(nenhuma)");  // the entry is not below the installation

// An empty installation column becomes no roots, so one table can describe both kinds of archive.
std::optional<RaizesArquivo> raizes(const QString& instalacao, const QString& fotos) {
    if (instalacao.isEmpty())
        return std::nullopt;  // an archive without roots
    return RaizesArquivo{instalacao, fotos};
}

}  // namespace

class TesteMapaRestauracao : public QObject {
    Q_OBJECT

private slots:
    void destinoDeCadaEntrada_data() {
        QTest::addColumn<QString>("instalacaoNoArquivo");  // "" for an archive without roots
        QTest::addColumn<QString>("fotos");
        QTest::addColumn<QString>("programa");
        QTest::addColumn<QString>("unidade");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("destino");
        QTest::addColumn<QString>("naInstalacao");
        // An entry below the archived installation goes below the target installation, keeping the
        // rest of its path.
        QTest::newRow("instalação abaixo de uma pasta") << Sistemas << Fotos << Sistemas << QString() << "Sistemas/Elovia3/ESCOLA1/ARQUIVO.MDB"
                                               << "D:\\Sistemas\\Elovia3\\ESCOLA1\\ARQUIVO.MDB" << "ESCOLA1/ARQUIVO.MDB";
        // Folder names match whatever their case, and the target keeps the case of the
        // installation path.
        QTest::newRow("letras de outro tamanho") << Sistemas << Fotos << Sistemas << QString() << "SISTEMAS/elovia3/X.INI"
                                         << "D:\\Sistemas\\Elovia3\\X.INI" << "X.INI";
        // Photos go back to the recorded photos folder on its own drive, and they are not part of
        // the installation.
        QTest::newRow("fotos na sua unidade") << Sistemas << Fotos << Sistemas << QString() << "ELOVIA/ELOVIA3/E3fotos/A.JPG"
                                      << "C:\\ELOVIA\\ELOVIA3\\E3fotos\\A.JPG" << NaoEsta;
        // Matching is by whole folder names, so Elovia3X does not lie below Elovia3.
        QTest::newRow("nome que só começa como a pasta") << Sistemas << Fotos << Sistemas << QString() << "Sistemas/Elovia3X/Y.TXT"
                                                 << "D:\\Sistemas\\Elovia3X\\Y.TXT" << NaoEsta;
        // An entry below neither root keeps its path on the drive of the target installation.
        QTest::newRow("fora das raízes") << Sistemas << Fotos << Sistemas << QString() << "OUTRA/Z.TXT" << "D:\\OUTRA\\Z.TXT" << NaoEsta;
        // When restoring into C:\ELOVIA3, installation entries move there. The photos folder still
        // stays where it was recorded, as the next row shows.
        QTest::newRow("em outra instalação") << Sistemas << Fotos << "C:\\ELOVIA3" << QString() << "Sistemas/Elovia3/ESCOLA1/ARQUIVO.MDB"
                                     << "C:\\ELOVIA3\\ESCOLA1\\ARQUIVO.MDB" << "ESCOLA1/ARQUIVO.MDB";
        QTest::newRow("fotos de outra instalação") << Sistemas << Fotos << "C:\\ELOVIA3" << QString() << "ELOVIA/ELOVIA3/E3fotos/A.JPG"
                                           << "C:\\ELOVIA\\ELOVIA3\\E3fotos\\A.JPG" << NaoEsta;
        // A given drive replaces the drive of both roots, and the folders stay as archived.
        QTest::newRow("outra unidade") << Sistemas << Fotos << Sistemas << "F:" << "Sistemas/Elovia3/ESCOLA1/ARQUIVO.MDB"
                               << "F:\\Sistemas\\Elovia3\\ESCOLA1\\ARQUIVO.MDB" << "ESCOLA1/ARQUIVO.MDB";
        QTest::newRow("fotos em outra unidade") << Sistemas << Fotos << Sistemas << "F:" << "ELOVIA/ELOVIA3/E3fotos/A.JPG"
                                        << "F:\\ELOVIA\\ELOVIA3\\E3fotos\\A.JPG" << NaoEsta;
        // Without roots, entries are taken as relative to the root of C: and ELOVIA3 is the
        // installation. The program folder D:\Sistemas\Elovia3 is not used.
        QTest::newRow("sem raízes, em C:") << QString() << QString() << Sistemas << QString() << "ELOVIA3/ESCOLA1/ARQUIVO.MDB"
                                   << "C:\\ELOVIA3\\ESCOLA1\\ARQUIVO.MDB" << "ESCOLA1/ARQUIVO.MDB";
        QTest::newRow("sem raízes, fora de ELOVIA3") << QString() << QString() << Sistemas << QString() << "ELOVIA/ELOVIA3/E3fotos/A.JPG"
                                             << "C:\\ELOVIA\\ELOVIA3\\E3fotos\\A.JPG" << NaoEsta;
        // Without roots, a given drive takes the place of C:.
        QTest::newRow("sem raízes, outra unidade") << QString() << QString() << Sistemas << "F:" << "ELOVIA3/X.INI" << "F:\\ELOVIA3\\X.INI"
                                           << "X.INI";
        // The photos folder lies inside the archived installation, and the photos root wins. So
        // A.JPG returns to C: and does not go to the new installation on D:.
        QTest::newRow("fotos dentro da instalação") << "C:\\ELOVIA\\ELOVIA3" << Fotos << "D:\\NOVA\\ELOVIA3" << QString()
                                            << "ELOVIA/ELOVIA3/E3fotos/A.JPG" << "C:\\ELOVIA\\ELOVIA3\\E3fotos\\A.JPG" << NaoEsta;
        // A file beside the photos folder is still an installation file and moves to
        // D:\NOVA\ELOVIA3.
        QTest::newRow("ao lado das fotos") << "C:\\ELOVIA\\ELOVIA3" << Fotos << "D:\\NOVA\\ELOVIA3" << QString() << "ELOVIA/ELOVIA3/X.INI"
                                   << "D:\\NOVA\\ELOVIA3\\X.INI" << "X.INI";
        // On a share, \\SERVIDOR\C takes the place of the drive, and entries are relative to it.
        QTest::newRow("compartilhamento") << "\\\\SERVIDOR\\C\\ELOVIA3" << QString() << "\\\\SERVIDOR\\C\\ELOVIA3" << QString()
                                  << "ELOVIA3/X.INI" << "\\\\SERVIDOR\\C\\ELOVIA3\\X.INI" << "X.INI";
        QTest::newRow("compartilhamento, fora das raízes") << "\\\\SERVIDOR\\C\\ELOVIA3" << QString() << "\\\\SERVIDOR\\C\\ELOVIA3" << QString()
                                                   << "OUTRA/Y.TXT" << "\\\\SERVIDOR\\C\\OUTRA\\Y.TXT" << NaoEsta;
        // An installation archived at a drive root owns every entry, so each one goes below
        // C:\ELOVIA3.
        QTest::newRow("instalação na raiz") << "E:\\" << QString() << "C:\\ELOVIA3" << QString() << "ESCOLA1/ARQUIVO.MDB"
                                    << "C:\\ELOVIA3\\ESCOLA1\\ARQUIVO.MDB" << "ESCOLA1/ARQUIVO.MDB";
    }
    void destinoDeCadaEntrada() {
        QFETCH(QString, instalacaoNoArquivo);
        QFETCH(QString, fotos);
        QFETCH(QString, programa);
        QFETCH(QString, unidade);
        QFETCH(QString, nome);
        QFETCH(QString, destino);
        QFETCH(QString, naInstalacao);
        const MapaRestauracao mapa(raizes(instalacaoNoArquivo, fotos), programa, unidade);
        QCOMPARE(mapa.destino(nome), destino);
        // value_or turns an entry outside the installation into the NaoEsta marker the table uses.
        QCOMPARE(mapa.naInstalacao(nome).value_or(NaoEsta), naInstalacao);
    }

    // The installations a confirmation names: the archive's and the one restored into.
    void instalacoes_data() {
        QTest::addColumn<QString>("instalacaoNoArquivo");
        QTest::addColumn<QString>("unidade");
        QTest::addColumn<QString>("deOnde");
        QTest::addColumn<QString>("paraOnde");
        QTest::newRow("com raízes") << Sistemas << QString() << Sistemas << "C:\\ELOVIA3";
        // With a drive given, the installation restored into is the archived one on that drive,
        // not the program path C:\ELOVIA3.
        QTest::newRow("com raízes, outra unidade") << Sistemas << "F:" << Sistemas << "F:\\Sistemas\\Elovia3";
        // Without roots, the archive's installation is reported as ELOVIA3 on the target drive.
        QTest::newRow("sem raízes") << QString() << QString() << "C:\\ELOVIA3" << "C:\\ELOVIA3";
        QTest::newRow("sem raízes, outra unidade") << QString() << "F:" << "F:\\ELOVIA3" << "F:\\ELOVIA3";
    }
    void instalacoes() {
        QFETCH(QString, instalacaoNoArquivo);
        QFETCH(QString, unidade);
        QFETCH(QString, deOnde);
        QFETCH(QString, paraOnde);
        const MapaRestauracao mapa(raizes(instalacaoNoArquivo, {}), QStringLiteral("C:\\ELOVIA3"), unidade);
        QCOMPARE(mapa.instalacaoNoArquivo(), deOnde);
        QCOMPARE(mapa.instalacao(), paraOnde);
    }

    // An installation restored into must be on a drive of the map, for an archive whose entries go
    // below it; an archive without roots does not use it.
    void programaForaDasUnidades() {
        const QString fora = QStringLiteral("/opt\\elovia");
        // A program path with no drive letter cannot take an archive with roots, so construction
        // throws Erro.
        QVERIFY_THROWS_EXCEPTION(Erro, MapaRestauracao(raizes(Sistemas, {}), fora, {}));
        // Without roots the program path is not used, and the installation defaults to C:\ELOVIA3.
        QCOMPARE(MapaRestauracao(std::nullopt, fora, {}).instalacao(), QStringLiteral("C:\\ELOVIA3"));
        // A given drive also avoids the throw, because the installation is then the archived path
        // on F:.
        QCOMPARE(MapaRestauracao(raizes(Sistemas, {}), fora, QStringLiteral("F:")).instalacao(),
                 QStringLiteral("F:\\Sistemas\\Elovia3"));
    }
};

QTEST_GUILESS_MAIN(TesteMapaRestauracao)

#include "tst_mapa_restauracao.moc"
