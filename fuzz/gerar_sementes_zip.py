#!/usr/bin/env python3
# Writes the seed archives of fuzz_zip_restauracao: one good, one with an entry that climbs out
# of the drive, one cut short. Run from anywhere; the results are checked in.
import io
import os
import zipfile

pasta = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "fuzz_zip_restauracao")
os.makedirs(pasta, exist_ok=True)


def arquivo(entradas):
    saida = io.BytesIO()
    with zipfile.ZipFile(saida, "w") as z:
        for nome, conteudo, metodo in entradas:
            info = zipfile.ZipInfo(nome, date_time=(2024, 3, 1, 8, 0, 0))
            info.compress_type = metodo
            z.writestr(info, conteudo)
    return saida.getvalue()


boa = arquivo([
    ("ELOVIA3/ESCOLA1/", b"", zipfile.ZIP_STORED),
    ("ELOVIA3/ESCOLA1/E3BASICO/SM.DAD", b"escola um\r\n" * 20, zipfile.ZIP_DEFLATED),
    ("ELOVIA3/PAINEL.INI", b"[Modulos]\r\nAcademico=ACAD.EXE\r\n", zipfile.ZIP_STORED),
])
sobe = arquivo([
    ("ELOVIA3/ESCOLA1/NOVO.TXT", b"novo", zipfile.ZIP_STORED),
    ("ELOVIA3/../../fora.txt", b"fora", zipfile.ZIP_STORED),
])
for nome, dados in (("boa", boa), ("sobe_da_unidade", sobe), ("cortada", boa[: len(boa) * 2 // 3])):
    with open(os.path.join(pasta, nome), "wb") as f:
        f.write(dados)
