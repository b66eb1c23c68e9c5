/*
 * Builds the archive in memory in one pass: each member's local header, name and bytes go straight
 * in, while its central directory entry gathers in a second buffer that follows the last member,
 * before the end record.
 */
#pragma once

#include <QByteArray>
#include <QList>

#include <utility>

#include <zlib.h>

// A zip archive of stored members, as the simplest writer makes it.
inline QByteArray storedZip(const QList<std::pair<QByteArray, QByteArray>> &members) {
    // Little-endian, as zip needs: put(zip, 20, 2) appends 0x14, 0x00. Higher bytes are dropped,
    // so names must stay under 65536 bytes.
    const auto put = [](QByteArray &out, quint32 value, int width) {
        for (int i = 0; i < width; ++i)
            out.append(char((value >> (8 * i)) & 0xFF));
    };
    QByteArray zip;
    QByteArray directory;
    for (const auto &[name, bytes] : members) {
        const quint32 crc =
            crc32(0, reinterpret_cast<const Bytef *>(bytes.constData()), uInt(bytes.size()));
        // Taken before the local header is appended, since the directory entry must point at it:
        // after a first member with a 1-byte name and 3 bytes, 30 + 1 + 3 = 34.
        const auto offset = quint32(zip.size());
        put(zip, 0x04034b50, 4);
        put(zip, 20, 2);
        put(zip, 0, 2); // flags
        put(zip, 0, 2); // stored
        put(zip, 0, 4); // time and date
        put(zip, crc, 4);
        // Compressed, then uncompressed size: equal for stored bytes.
        put(zip, quint32(bytes.size()), 4);
        put(zip, quint32(bytes.size()), 4);
        put(zip, quint32(name.size()), 2);
        put(zip, 0, 2);
        zip += name + bytes;
        put(directory, 0x02014b50, 4);
        put(directory, 20, 2);
        put(directory, 20, 2);
        put(directory, 0, 2);
        put(directory, 0, 2);
        put(directory, 0, 4);
        put(directory, crc, 4);
        put(directory, quint32(bytes.size()), 4);
        put(directory, quint32(bytes.size()), 4);
        put(directory, quint32(name.size()), 2);
        put(directory, 0, 2); // extra
        put(directory, 0, 2); // comment
        put(directory, 0, 2); // disk
        put(directory, 0, 2); // internal attributes
        put(directory, 0, 4); // external attributes
        put(directory, offset, 4);
        directory += name;
    }
    // Read before the directory is appended, so it marks where that begins.
    const auto start = quint32(zip.size());
    zip += directory;
    put(zip, 0x06054b50, 4);
    put(zip, 0, 4);
    put(zip, quint32(members.size()), 2);
    put(zip, quint32(members.size()), 2);
    put(zip, quint32(directory.size()), 4);
    put(zip, start, 4);
    put(zip, 0, 2);
    return zip;
}
