#!/usr/bin/env python3
"""Writes database files whose pages are encoded or encrypted as Access does it, from the golden files
of other programs, into OUTDIR:

  Encoded.mdb          DateTestDatabase.mdb (Jet 4) encoded as Access 97-2003 encode a database: a
                       key in the header, each page after the first RC4-encoded with the key XOR its
                       number. No password: mdb-export and mdb-reader read it as the plain file.
  Encoded97.mdb        the same of the catalog of nwind.mdb (Jet 3), as fuzz/gridservices/CompactNwind.py
                       cut it out (fuzz/seeds/fuzz_mdb/nwind-catalog.mdb).
  Encrypted2007.accdb  ASampleDatabase.accdb encrypted with the password "Secret1" as Access 2007
                       does (RC4 CryptoAPI: the key and an encryption header and verifier at 0x299 of
                       the header page, each page RC4-encrypted with SHA-1 of the password's hash and
                       the page's number XOR the key). mdb-reader reads it with the password, and
                       refuses it without.
  Encrypted2013.accdb  the same encrypted as Access 2010 and later do (agile encryption: an XML
                       descriptor at 0x299, pages AES-256-CBC with a key the password unlocks, SHA-512
                       as Access 2013 and later take). mdb-reader reads it with the password.

Every file's first page keeps its bytes from 0x18 RC4-encoded with the key all files share. Salts,
keys and verifiers are fixed, so the files come out the same on every run. AES comes from the
cryptography package (Debian's python3-cryptography).

  EncryptedDatabases.py OUTDIR
"""
import base64
import hashlib
import os
import struct
import sys

from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes

HERE = os.path.dirname(os.path.abspath(__file__))
HEADER_KEY = bytes([0xC7, 0xDA, 0x39, 0x6B])
PAGE_KEY = struct.pack('<I', 0x5A17C3E9)
CRYPT_AT = 0x299
PASSWORD = 'Secret1'.encode('utf-16-le')


def rc4(key, data):
    s = list(range(256))
    j = 0
    for i in range(256):
        j = (j + s[i] + key[i % len(key)]) & 0xFF
        s[i], s[j] = s[j], s[i]
    out = bytearray(data)
    i = j = 0
    for k in range(len(out)):
        i = (i + 1) & 0xFF
        j = (j + s[i]) & 0xFF
        s[i], s[j] = s[j], s[i]
        out[k] ^= s[(s[i] + s[j]) & 0xFF]
    return bytes(out)


def pages(name):
    data = open(os.path.join(HERE, name), 'rb').read()
    size = 2048 if data[0x14] == 0 else 4096
    return [bytearray(data[i:i + size]) for i in range(0, len(data), size)]


def page_key(number):
    return bytes(a ^ b for a, b in zip(struct.pack('<I', number), PAGE_KEY))


def write(out, name, ps, header_extra=None, page_cipher=None):
    """The header's encoded bytes decoded, the key (and header_extra) put in, encoded again; every
    other page through page_cipher."""
    first = ps[0]
    length = 126 if first[0x14] == 0 else 128
    header = bytearray(rc4(HEADER_KEY, first[0x18:0x18 + length]))
    header[0x3E - 0x18:0x42 - 0x18] = PAGE_KEY
    first[0x18:0x18 + length] = rc4(HEADER_KEY, bytes(header))
    if header_extra:
        assert not any(first[CRYPT_AT:CRYPT_AT + 2 + len(header_extra)])
        first[CRYPT_AT:CRYPT_AT + 2] = struct.pack('<H', len(header_extra))
        first[CRYPT_AT + 2:CRYPT_AT + 2 + len(header_extra)] = header_extra
    with open(os.path.join(out, name), 'wb') as f:
        f.write(first)
        for n, p in enumerate(ps[1:], 1):
            f.write(page_cipher(n, bytes(p)))


def encoded(out, source, name):
    write(out, name, pages(source), page_cipher=lambda n, p: rc4(page_key(n), p))


def rc4_cryptoapi(out):
    salt, verifier = bytes(range(16)), bytes(range(100, 116))
    base = hashlib.sha1(salt + PASSWORD).digest()
    key = lambda block: hashlib.sha1(base + block).digest()[:16]  # 128-bit keys
    csp = 'Microsoft Enhanced Cryptographic Provider v1.0\0'.encode('utf-16-le')
    # EncryptionHeader: flags (CryptoAPI), size extra, RC4, SHA-1, 128 bits, provider type, reserved.
    head = struct.pack('<IIIIIIII', 0x04, 0, 0x6801, 0x8004, 128, 1, 0, 0) + csp
    check = rc4(key(struct.pack('<I', 0)), verifier + hashlib.sha1(verifier).digest())
    info = struct.pack('<HHII', 4, 2, 0x04, len(head)) + head + struct.pack('<I', 16) + salt + check[:16] + struct.pack('<I', 20) + check[16:]
    write(out, 'Encrypted2007.accdb', pages('ASampleDatabase.accdb'), info, lambda n, p: rc4(key(page_key(n)), p))


def aes(key, iv, data):
    e = Cipher(algorithms.AES(key), modes.CBC(iv)).encryptor()
    return e.update(data) + e.finalize()


def agile(out):
    data_salt, key_salt = bytes(range(16, 32)), bytes(range(32, 48))
    secret, verifier, spins = bytes(range(48, 80)), bytes(range(80, 96)), 100000
    h = hashlib.sha512(key_salt + PASSWORD).digest()
    for i in range(spins):
        h = hashlib.sha512(struct.pack('<I', i) + h).digest()
    derive = lambda block: hashlib.sha512(h + bytes(block)).digest()[:32]
    verifier_hash = hashlib.sha512(verifier).digest()
    b64 = lambda b: base64.b64encode(b).decode()
    common = ('saltSize="16" blockSize="16" keyBits="256" hashSize="64" cipherAlgorithm="AES" '
              'cipherChaining="ChainingModeCBC" hashAlgorithm="SHA512"')
    xml = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\r\n'
           '<encryption xmlns="http://schemas.microsoft.com/office/2006/encryption" '
           'xmlns:p="http://schemas.microsoft.com/office/2006/keyEncryptor/password">'
           f'<keyData {common} saltValue="{b64(data_salt)}"/>'
           '<keyEncryptors><keyEncryptor uri="http://schemas.microsoft.com/office/2006/keyEncryptor/password">'
           f'<p:encryptedKey spinCount="{spins}" {common} saltValue="{b64(key_salt)}" '
           f'encryptedVerifierHashInput="{b64(aes(derive([0xfe, 0xa7, 0xd2, 0x76, 0x3b, 0x4b, 0x9e, 0x79]), key_salt, verifier))}" '
           f'encryptedVerifierHashValue="{b64(aes(derive([0xd7, 0xaa, 0x0f, 0x6d, 0x30, 0x61, 0x34, 0x4e]), key_salt, verifier_hash))}" '
           f'encryptedKeyValue="{b64(aes(derive([0x14, 0x6e, 0x0b, 0xe7, 0xab, 0xac, 0xd0, 0xd6]), key_salt, secret))}"/>'
           '</keyEncryptor></keyEncryptors></encryption>')
    info = struct.pack('<HHHH', 4, 4, 0x40, 0) + xml.encode('ascii')
    iv = lambda n: hashlib.sha512(data_salt + page_key(n)).digest()[:16]
    write(out, 'Encrypted2013.accdb', pages('ASampleDatabase.accdb'), info, lambda n, p: aes(secret, iv(n), p))


out = sys.argv[1]
encoded(out, 'DateTestDatabase.mdb', 'Encoded.mdb')
encoded(out, '../../../../fuzz/seeds/fuzz_mdb/nwind-catalog.mdb', 'Encoded97.mdb')
rc4_cryptoapi(out)
agile(out)
