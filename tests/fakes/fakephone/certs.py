"""Certificates and pair records made at test time (nothing secret is ever stored in the tree)."""
import datetime
import plistlib
import uuid

from cryptography import x509
from cryptography.hazmat.primitives import hashes, serialization
from cryptography.hazmat.primitives.asymmetric import ec
from cryptography.x509.oid import NameOID


def _key():
    # Elliptic-curve keys keep start-up fast; the TLS exchange is the same for RSA pair records.
    return ec.generate_private_key(ec.SECP256R1())


def _cert(subject_cn, key, issuer_cn, issuer_key, ca):
    now = datetime.datetime.now(datetime.timezone.utc)
    builder = (
        x509.CertificateBuilder()
        .subject_name(x509.Name([x509.NameAttribute(NameOID.COMMON_NAME, subject_cn)]))
        .issuer_name(x509.Name([x509.NameAttribute(NameOID.COMMON_NAME, issuer_cn)]))
        .public_key(key.public_key())
        .serial_number(x509.random_serial_number())
        .not_valid_before(now - datetime.timedelta(days=1))
        .not_valid_after(now + datetime.timedelta(days=30))
        .add_extension(x509.BasicConstraints(ca=ca, path_length=None), critical=True)
    )
    return builder.sign(issuer_key, hashes.SHA256())


def pem_cert(cert):
    return cert.public_bytes(serialization.Encoding.PEM)


def pem_key(key):
    return key.private_bytes(serialization.Encoding.PEM, serialization.PrivateFormat.TraditionalOpenSSL,
                             serialization.NoEncryption())


class PairingMaterial:
    """Root, host and device identities as a pairing would leave them, plus an impostor device."""

    def __init__(self):
        self.root_key = _key()
        self.root_cert = _cert("Root", self.root_key, "Root", self.root_key, True)
        self.host_key = _key()
        self.host_cert = _cert("Host", self.host_key, "Root", self.root_key, False)
        self.device_key = _key()
        self.device_cert = _cert("Device", self.device_key, "Root", self.root_key, False)
        self.impostor_key = _key()
        self.impostor_cert = _cert("Device", self.impostor_key, "Device", self.impostor_key, False)
        self.host_id = str(uuid.uuid4()).upper()
        self.system_buid = str(uuid.uuid4()).upper()

    def pair_record(self, fmt="binary", mismatched_key=False):
        record = {
            "HostID": self.host_id,
            "SystemBUID": self.system_buid,
            "HostCertificate": pem_cert(self.host_cert),
            "HostPrivateKey": pem_key(self.device_key if mismatched_key else self.host_key),
            "DeviceCertificate": pem_cert(self.device_cert),
            "RootCertificate": pem_cert(self.root_cert),
            "RootPrivateKey": pem_key(self.root_key),
            "EscrowBag": b"\x01\x02\x03",
            "WiFiMACAddress": "aa:bb:cc:dd:ee:ff",
        }
        return plistlib.dumps(record, fmt=plistlib.FMT_BINARY if fmt == "binary" else plistlib.FMT_XML)

    def write_server_files(self, directory, impostor=False):
        """Cert/key files for the phone's TLS side; returns (certfile, keyfile, client_ca_file)."""
        cert, key = (self.impostor_cert, self.impostor_key) if impostor else (self.device_cert, self.device_key)
        paths = (f"{directory}/device.pem", f"{directory}/device.key", f"{directory}/root.pem")
        with open(paths[0], "wb") as f:
            f.write(pem_cert(cert))
        with open(paths[1], "wb") as f:
            f.write(pem_key(key))
        with open(paths[2], "wb") as f:
            f.write(pem_cert(self.root_cert))
        return paths
