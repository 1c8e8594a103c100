// client.prc records: the encoder, and the decoder that passes over what it
// cannot take and stops where the log's walk would.
#include "core/corrections.h"
#include <algorithm>
#include <functional>
#include "core/bytes.h"
#include "core/note_text.h"

// Packs corrections into client.prc records and reads them back. AppendCorrection writes one
// record. For reading, WalkCorrectionRecords looks only at lengths and gives each offset to its
// visitor; DecodeCorrectionAt then reads the header there and lets crPayload judge the rest. The
// walk must come first: the decoder itself does not test that length is at least 32 and lies
// inside the buffer. DecodeCorrections joins the two and copies the notes, so its result outlives
// the bytes.
static void crPutI64(uint8_t* p, int64_t v) {
    PutU32(p, uint32_t(uint64_t(v)));
    PutU32(p + 4, uint32_t(uint64_t(v) >> 32));
}
static int64_t crGetI64(const uint8_t* p) {
    return int64_t(uint64_t(GetU32(p)) | uint64_t(GetU32(p + 4)) << 32);
}

// The payload size of a kind with a fixed one, else 0 (note and add end in text).
static uint32_t crPayloadSize(const Correction& c) {
    switch (c.kind) {
    case CK_ADD:
        return 12;
    case CK_CHANGE:
        return 16;
    case CK_UNDO:
        return 4;
    default:
        return 0;
    }
}

void AppendCorrection(std::vector<uint8_t>& out, const Correction& c) {
    const bool text = c.kind == CK_NOTE || c.kind == CK_ADD;
    // An add with a 5-byte note takes 32 + 12 + 5 = 49 bytes; a note record with the same text
    // takes 37.
    const uint32_t length = CORRECTION_HEADER_SIZE + crPayloadSize(c) + (text ? uint32_t(c.note.size()) : 0);
    const size_t at = out.size();
    out.resize(at + length);
    // Taken only after the resize, which may move the vector's storage.
    uint8_t* r = out.data() + at;
    PutU32(r, length);
    PutU32(r + 4, c.kind);
    crPutI64(r + 8, c.made);
    PutU32(r + 16, c.target.by);
    PutU32(r + 20, c.target.ref);
    PutU32(r + 24, c.target.project);
    PutI32(r + 28, c.target.start);
    uint8_t* p = r + CORRECTION_HEADER_SIZE;
    switch (c.kind) {
    case CK_ADD:
        PutU32(p, c.projectId);
        PutI32(p + 4, c.from);
        PutI32(p + 8, c.to);
        // Leaves p at the text, so that the one copy at the end serves both note and add.
        p += 12;
        break;
    case CK_CHANGE:
        PutU32(p, c.fields);
        PutI32(p + 4, c.from);
        PutI32(p + 8, c.to);
        PutU32(p + 12, c.projectId);
        break;
    case CK_UNDO:
        PutU32(p, c.undoes);
        break;
    }
    if (text && !c.note.empty()) std::memcpy(p, c.note.data(), c.note.size());
}

// Decodes the payload of a whole record of a known kind into c; false when it
// does not fit the kind. A note text is checked unless checkNote is false.
static bool crPayload(CorrectionView& c, const uint8_t* p, uint32_t size, bool checkNote) {
    const bool byInterval = c.target.by == BY_LOG || c.target.by == BY_ADDED;
    switch (c.kind) {
    case CK_NOTE:
        c.note = std::string_view(reinterpret_cast<const char*>(p), size);
        return byInterval && (!checkNote || CheckNoteText(c.note) == NOTE_OK);
    case CK_ADD:
        // The size test comes before any read: it keeps the fixed fields inside the record and
        // size - 12 from wrapping round.
        if (size < 12 || c.target.by != BY_NONE) return false;
        c.projectId = GetU32(p);
        c.from = GetI32(p + 4);
        c.to = GetI32(p + 8);
        c.note = std::string_view(reinterpret_cast<const char*>(p + 12), size - 12);
        return !checkNote || CheckNoteText(c.note) == NOTE_OK;
    case CK_CHANGE:
        if (size != 16 || !byInterval) return false;
        c.fields = GetU32(p);
        c.from = GetI32(p + 4);
        c.to = GetI32(p + 8);
        c.projectId = GetU32(p + 12);
        // At least one bit, and none besides 1, 2 and 4: fields 5 (from and project) passes, 0 and
        // 8 do not.
        return c.fields != 0 && (c.fields & ~(CHANGE_FROM | CHANGE_TO | CHANGE_PROJECT)) == 0;
    case CK_REMOVE:
        return size == 0 && byInterval;
    case CK_UNDO:
        if (size != 4 || c.target.by != BY_NONE) return false;
        c.undoes = GetU32(p);
        return true;
    }
    return false;
}

CorrectionView DecodeCorrectionAt(const uint8_t* buf, uint32_t offset, const CorrectionStatus* known) {
    const uint8_t* r = buf + offset;
    const uint32_t length = GetU32(r);
    CorrectionView c;
    c.offset = offset;
    c.kind = GetU32(r + 4);
    c.made = crGetI64(r + 8);
    c.target = {GetU32(r + 16), GetU32(r + 20), GetU32(r + 24), GetI32(r + 28)};
    // An unknown kind keeps its header fields, but its payload is not looked at.
    if (c.kind < CK_NOTE || c.kind > CK_UNDO) {
        c.status = CS_UNKNOWN_KIND;
    } else if (known && *known == CS_MALFORMED) {
        // With known given the text is not checked again, so a note refused earlier would pass
        // here; the earlier verdict is carried over instead.
        c.status = CS_MALFORMED;
    } else if (!crPayload(c, r + CORRECTION_HEADER_SIZE, length - CORRECTION_HEADER_SIZE, !known)) {
        // crPayload may have filled some fields before refusing, so status must be looked at
        // before they are used.
        c.status = CS_MALFORMED;
    }
    if (c.status == CS_MALFORMED) c.note = {};  // a text that failed the rule is never handed on
    return c;
}

CorrectionFileEnd WalkCorrectionRecords(const uint8_t* buf, uint32_t size, uint32_t* endOffset,
                                        const std::function<void(uint32_t offset)>& visit) {
    uint32_t off = 0;
    CorrectionFileEnd end = CF_END;
    while (off < size) {
        const uint32_t left = size - off;
        const uint32_t length = left < CORRECTION_HEADER_SIZE ? 0 : GetU32(buf + off);
        // Comparing with left, not adding length to off, cannot overflow. With 40 bytes left, a
        // length of 40 is taken and 41 is torn.
        if (left < CORRECTION_HEADER_SIZE || length > left) {
            end = CF_TORN;
            break;
        }
        // Without this stop a length of 0 would leave off in place and the loop would never end.
        if (length < CORRECTION_HEADER_SIZE) {
            end = CF_DAMAGED;
            break;
        }
        visit(off);
        off += length;
    }
    *endOffset = off;
    return end;
}

CorrectionView ViewOfCorrection(const Correction& c) {
    CorrectionView v;
    v.kind = c.kind;
    v.fields = c.fields;
    v.made = c.made;
    v.target = c.target;
    v.projectId = c.projectId;
    v.from = c.from;
    v.to = c.to;
    v.undoes = c.undoes;
    v.note = c.note;
    v.status = c.status;
    v.offset = c.offset;
    return v;
}

Correction CorrectionOfView(const CorrectionView& v) {
    Correction c;
    c.kind = v.kind;
    c.fields = v.fields;
    c.made = v.made;
    c.target = v.target;
    c.projectId = v.projectId;
    c.from = v.from;
    c.to = v.to;
    c.undoes = v.undoes;
    c.note.assign(v.note.data(), v.note.size());
    c.status = v.status;
    c.offset = v.offset;
    return c;
}

CorrectionFile DecodeCorrections(const uint8_t* buf, uint32_t size) {
    CorrectionFile f;
    // About a note of a few words each; bounded, so that a large damaged file
    // asks for no more than it holds records.
    f.records.reserve(std::min<uint32_t>(size / (CORRECTION_HEADER_SIZE + 16), 1u << 16));
    f.end = WalkCorrectionRecords(buf, size, &f.endOffset, [&](uint32_t off) {
        // Kept whatever its status: dropping a passed-over record would shift the serials behind
        // it, and an undo would then name the wrong correction.
        f.records.push_back(CorrectionOfView(DecodeCorrectionAt(buf, off)));
        f.unknown += f.records.back().status == CS_UNKNOWN_KIND;
        f.malformed += f.records.back().status == CS_MALFORMED;
    });
    return f;
}
