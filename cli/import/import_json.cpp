// The JSON inputs of vellmora import, read with nlohmann-json's event (SAX)
// parser so that memory holds the intervals, never a tree of the document:
//  - timew: [{"start":"20260327T090000Z","end":...,"tags":[...],"annotation":...}, ...]
//    (the annotation is the interval's note)
//  - watson: `watson log --json` ([{"project":...,"start":ISO,"stop":ISO,"tags":[...]}, ...])
//    or the frames file ([[start, stop, project, id, tags, updated_at], ...], Unix times)
//  - json: vellmora's report, {"schema_version":1, "projects":[{"description":...,
//    "intervals":[{"start":N,"stop":N|null,"running":B,"note":T,...}, ...]}, ...]}
// Every value is placed by its depth and by the key or index it sits under;
// whatever the formats do not name is passed over. A report's "projects" and
// each project's "intervals" must be lists. Nesting is bounded (ijMaxDepth),
// so that no input holds more than a few frames in memory.
#include <cmath>
#include <cstring>
#include <iterator>
#include <nlohmann/json.hpp>
#include "cli/import/import_readers.h"
#include "cli/common/text.h"

namespace {

// The deepest nesting read: a report needs five levels, the other formats
// three; more is no export, and each level costs memory.
constexpr size_t ijMaxDepth = 32;

// A character iterator that tells where the parser has read up to, so that
// every interval knows its line.
struct ijCursor {
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;
    const char* p = nullptr;
    const char** seen = nullptr;
    reference operator*() const { return *p; }
    ijCursor& operator++() {
        *seen = ++p;
        return *this;
    }
    ijCursor operator++(int) {
        ijCursor old = *this;
        ++*this;
        return old;
    }
    bool operator==(const ijCursor& o) const { return p == o.p; }
    bool operator!=(const ijCursor& o) const { return p != o.p; }
};

struct ijValue {
    enum Kind { NONE, STRING, INTEGER, REAL, NUL, BOOLEAN, CONTAINER } kind = NONE;
    std::string s;
    int64_t i = 0;
    double r = 0;
    bool b = false;
};

// One interval (or, in a report, one project) being read.
struct ijRecord {
    uint32_t line = 0;
    bool array = false;  // a frame of Watson's frames file
    bool hasProjectKey = false;
    ijValue start, end, stop, project, annotation, running, note;
    std::vector<std::string> tags;
    bool tagsBad = false;
};

struct ijFrame {
    bool object = false;
    std::string key;     // the object's current key
    uint32_t index = 0;  // the array's next index
};

using json = nlohmann::json;

class ijSax {
public:
    ijSax(const std::string& text, const char** seen, ImportFormat format, ImportInput& in,
          std::vector<ImportProblem>& problems)
        : text_(text), seen_(seen), asked_(format), in_(in), problems_(problems) {}

    bool null() {
        return scalar("null", [](ijValue& v) { v.kind = ijValue::NUL; });
    }
    bool boolean(bool b) {
        return scalar("true or false", [b](ijValue& v) {
            v.kind = ijValue::BOOLEAN;
            v.b = b;
        });
    }
    bool number_integer(json::number_integer_t n) {
        return scalar("a number", [n](ijValue& v) {
            v.kind = ijValue::INTEGER;
            v.i = n;
        });
    }
    bool number_unsigned(json::number_unsigned_t n) {
        if (n > uint64_t(INT64_MAX)) return number_float(double(n), "");
        return number_integer(json::number_integer_t(n));
    }
    bool number_float(json::number_float_t r, const std::string&) {
        return scalar("a number", [r](ijValue& v) {
            v.kind = ijValue::REAL;
            v.r = r;
        });
    }
    bool string(std::string& s) {
        if (tagsOpen_ && stack_.size() == tagsDepth_) {
            rec_.tags.push_back(std::move(s));
            stack_.back().index++;
            return true;
        }
        return scalar("a text", [&s](ijValue& v) {
            v.kind = ijValue::STRING;
            v.s = std::move(s);
        });
    }
    bool binary(json::binary_t&) {
        return scalar("binary data", [](ijValue& v) { v.kind = ijValue::CONTAINER; });
    }
    bool start_object(std::size_t) { return open(true); }
    bool start_array(std::size_t) { return open(false); }
    bool key(std::string& k) {
        stack_.back().key = std::move(k);
        return true;
    }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) {
        // nlohmann's text is "[json.exception.parse_error.101] parse error at line L, column C: ..."
        // and quotes what it read last, which may hold any character of the input.
        std::string what = e.what();
        size_t colon = what.find(": ");
        problem(lineAt(position > 0 ? position - 1 : 0),
                "not readable as JSON (" +
                    EscapedUtf8ForText(colon == std::string::npos ? what : what.substr(colon + 2)) + ")");
        return false;
    }

    // After the parse: what the whole document still owes.
    void finish(bool parsed) {
        if (!parsed || !rootSeen_) return;
        if (rootObject_ && schema_.kind == ijValue::NONE)
            problem(1, "not a vellmora report: no schema_version");
        else if (rootObject_ && !(schema_.kind == ijValue::INTEGER && schema_.i == 1))
            problem(1, "schema_version is not 1: this vellmora cannot read it");
        else if (rootObject_ && !projectsSeen_)
            problem(1, "not a vellmora report: no \"projects\" list");
        if (in_.format == IMPORT_GUESS) in_.format = asked_ == IMPORT_GUESS ? IMPORT_TIMEW : asked_;
    }

private:
    const std::string& text_;
    const char** seen_;
    ImportFormat asked_;
    ImportInput& in_;
    std::vector<ImportProblem>& problems_;
    std::vector<ijFrame> stack_;
    bool rootSeen_ = false, rootObject_ = false;
    ijValue schema_;
    ijRecord rec_;           // the interval being read
    bool inRecord_ = false;  // rec_ is being filled
    bool tagsOpen_ = false;  // strings at tagsDepth_ are tags
    size_t tagsDepth_ = 0;
    bool inProject_ = false;      // a report's project object is open
    bool projectsSeen_ = false;   // the report's "projects" list
    bool intervalsSeen_ = false;  // the open project's "intervals" list
    ijValue projectText_;
    uint32_t projectLine_ = 0;
    size_t projectFirst_ = 0;  // its first interval in in_.intervals
    size_t lineOffset_ = 0;    // lineAt's memory: the line of this offset
    uint32_t line_ = 1;

    // The 1-based line of a byte offset; offsets asked for only grow, but a
    // smaller one is counted again from the start.
    uint32_t lineAt(size_t offset) {
        if (offset > text_.size()) offset = text_.size();
        if (offset < lineOffset_) lineOffset_ = 0, line_ = 1;
        const char* p = text_.data() + lineOffset_;
        const char* end = text_.data() + offset;
        while (p < end) {
            const void* nl = std::memchr(p, '\n', size_t(end - p));
            if (!nl) break;
            line_++;
            p = static_cast<const char*>(nl) + 1;
        }
        lineOffset_ = offset;
        return line_;
    }
    uint32_t here() { return lineAt(size_t(*seen_ - text_.data()) - 1); }

    void problem(uint32_t line, const std::string& text) { problems_.push_back({line, text}); }

    // The field of the value that arrives now, or null to pass it over.
    ijValue* slot() {
        size_t depth = stack_.size();
        if (depth == 0) return nullptr;
        const ijFrame& parent = stack_.back();
        if (!rootObject_) {
            if (depth != 2 || !inRecord_) return nullptr;
            if (rec_.array) {
                switch (parent.index) {
                case 0:
                    return &rec_.start;
                case 1:
                    return &rec_.stop;
                case 2:
                    return &rec_.project;
                default:
                    return nullptr;
                }
            }
            const std::string& k = parent.key;
            if (k == "start") return &rec_.start;
            if (k == "end") return &rec_.end;
            if (k == "stop") return &rec_.stop;
            if (k == "project") return &rec_.project;
            if (k == "annotation") return &rec_.annotation;
            return nullptr;
        }
        if (depth == 1 && parent.key == "schema_version") return &schema_;
        if (depth == 3 && inProject_ && parent.key == "description") return &projectText_;
        if (depth == 5 && inRecord_) {
            const std::string& k = parent.key;
            if (k == "start") return &rec_.start;
            if (k == "stop") return &rec_.stop;
            if (k == "running") return &rec_.running;
            if (k == "note") return &rec_.note;
        }
        return nullptr;
    }

    // A report's value at depth sits in its "projects" list / in a project's "intervals" list.
    bool inProjectList(size_t depth) const {
        return rootObject_ && depth == 2 && stack_[0].key == "projects" && !stack_[1].object;
    }
    bool inIntervalList(size_t depth) const {
        return rootObject_ && depth == 4 && inProject_ && stack_[2].key == "intervals" && !stack_[3].object;
    }

    // A value arriving at depth where a report has its "projects" list, or a
    // project its "intervals" list: anything but a list is a problem there.
    // kind names the value ("an object", "a text"), null for a list.
    void listShape(size_t depth, const char* kind) {
        if (!rootObject_) return;
        bool* seen = depth == 1 && stack_[0].key == "projects"                  ? &projectsSeen_
                     : depth == 3 && inProject_ && stack_[2].key == "intervals" ? &intervalsSeen_
                                                                                : nullptr;
        if (!seen) return;
        if (!kind)
            *seen = true;
        else
            problem(here(), "\"" + stack_[depth - 1].key + "\" is " + kind + ", not a list");
    }

    // A value that is no container, kind naming it for the problems.
    template <typename Fill>
    bool scalar(const char* kind, Fill fill) {
        if (stack_.empty()) {
            problem(here(), "not an export: the document is a single value");
            return false;
        }
        size_t depth = stack_.size();
        if (tagsOpen_ && depth == tagsDepth_) rec_.tagsBad = true;
        if (!rootObject_ && depth == 1) problem(here(), "not an interval (an object or an array)");
        if (!rootObject_ && depth == 2 && inRecord_ && !rec_.array && stack_.back().key == "tags")
            rec_.tagsBad = true;  // tags that are not a list
        if (inProjectList(depth)) problem(here(), "not a project (an object)");
        if (inIntervalList(depth)) problem(here(), "not an interval (an object)");
        listShape(depth, kind);
        if (ijValue* v = slot()) fill(*v);
        stack_.back().index++;
        return true;
    }

    bool open(bool object) {
        size_t depth = stack_.size();
        if (depth >= ijMaxDepth) {
            problem(here(), "nested deeper than " + std::to_string(ijMaxDepth) + " levels at byte " +
                                std::to_string(size_t(*seen_ - text_.data()) - 1) + ": no export is");
            return false;
        }
        if (depth > 0) listShape(depth, object ? "an object" : nullptr);
        if (depth == 0) {
            rootSeen_ = true;
            rootObject_ = object;
            if (object && asked_ != IMPORT_GUESS && asked_ != IMPORT_JSON) {
                problem(here(), std::string("not a ") + ImportFormatName(asked_) +
                                    " export: the document is an object (vellmora's JSON report?)");
                return false;
            }
            if (!object && asked_ == IMPORT_JSON) {
                problem(here(), "not a vellmora report: the document is an array");
                return false;
            }
            if (object) in_.format = IMPORT_JSON;
        } else if (!rootObject_ && depth == 1) {
            beginRecord(!object);
        } else if (!rootObject_ && depth == 2 && inRecord_ &&
                   (rec_.array ? stack_.back().index == 4 : stack_.back().key == "tags")) {
            if (object)
                rec_.tagsBad = true;
            else
                tagsOpen_ = true, tagsDepth_ = depth + 1;
        } else if (inProjectList(depth)) {
            if (!object) {
                problem(here(), "not a project (an object)");
            } else {
                inProject_ = true;
                intervalsSeen_ = false;
                projectText_ = ijValue{};
                projectLine_ = here();
                projectFirst_ = in_.intervals.size();
            }
        } else if (inIntervalList(depth)) {
            if (!object)
                problem(here(), "not an interval (an object)");
            else
                beginRecord(false);
        } else if (tagsOpen_ && depth == tagsDepth_) {
            rec_.tagsBad = true;
        }
        if (ijValue* v = depth > 0 ? slot() : nullptr) v->kind = ijValue::CONTAINER;
        if (depth > 0) stack_.back().index++;
        stack_.push_back(ijFrame{object, {}, 0});
        return true;
    }

    bool close() {
        stack_.pop_back();
        size_t depth = stack_.size();
        if (tagsOpen_ && depth + 1 == tagsDepth_) tagsOpen_ = false;
        if (inRecord_ && depth == (rootObject_ ? 4u : 1u)) endRecord();
        if (inProject_ && depth == 2) endProject();
        return true;
    }

    void beginRecord(bool array) {
        rec_ = ijRecord{};
        rec_.line = here();
        rec_.array = array;
        inRecord_ = true;
    }

    // A moment of the input: an ISO 8601 or Timewarrior text, or Unix seconds.
    bool moment(const ijValue& v, int64_t& t) {
        switch (v.kind) {
        case ijValue::STRING:
            return ParseImportMoment(v.s, t);
        case ijValue::INTEGER:
            t = v.i;
            return true;
        case ijValue::REAL:
            if (!(v.r > -1e15 && v.r < 1e15)) return false;
            t = int64_t(std::floor(v.r));
            return true;
        default:
            return false;
        }
    }
    static bool absent(const ijValue& v) { return v.kind == ijValue::NONE || v.kind == ijValue::NUL; }

    // Which format the records are, decided by the first one when none was asked.
    ImportFormat recordFormat() {
        if (in_.format != IMPORT_GUESS) return in_.format;
        in_.format = asked_ != IMPORT_GUESS                             ? asked_
                     : rec_.array || rec_.project.kind != ijValue::NONE ? IMPORT_WATSON
                                                                        : IMPORT_TIMEW;
        return in_.format;
    }

    void endRecord() {
        inRecord_ = false;
        tagsOpen_ = false;
        ImportFormat f = recordFormat();
        if (rec_.array && f != IMPORT_WATSON) {
            problem(rec_.line, std::string("not a ") + ImportFormatName(f) + " interval: an array");
            return;
        }
        ImportInterval iv;
        iv.line = rec_.line;
        const ijValue& stop = f == IMPORT_TIMEW ? rec_.end : rec_.stop;
        const char* stopName = f == IMPORT_TIMEW ? "end" : "stop";
        bool ok = true;
        if (absent(rec_.start) || !moment(rec_.start, iv.start)) {
            problem(rec_.line, absent(rec_.start) ? "no start" : "start is not a time");
            ok = false;
        }
        if (absent(stop) || (f == IMPORT_JSON && rec_.running.kind == ijValue::BOOLEAN && rec_.running.b)) {
            iv.open = true;
        } else if (!moment(stop, iv.stop)) {
            problem(rec_.line, std::string(stopName) + " is not a time");
            ok = false;
        }
        std::string project;
        if (f == IMPORT_TIMEW) {
            if (rec_.tagsBad) {
                problem(rec_.line, "tags is not a list of texts");
                ok = false;
            }
            for (size_t k = 0; k < rec_.tags.size(); k++) project += (k ? ", " : "") + rec_.tags[k];
            if (project.empty() && rec_.annotation.kind == ijValue::STRING) project = rec_.annotation.s;
            if (project.empty() && ok) {
                problem(rec_.line, "no tags and no annotation: no project to put it in");
                ok = false;
            }
        } else if (f == IMPORT_WATSON) {
            if (rec_.project.kind != ijValue::STRING || rec_.project.s.empty()) {
                problem(rec_.line, "no project");
                ok = false;
            }
            project = rec_.project.s;
        }
        if (!ok) return;
        // A timew annotation is the interval's note, unless it had to name the
        // project (no tags); a report's intervals carry theirs as "note".
        if (f == IMPORT_TIMEW && !rec_.tags.empty() && rec_.annotation.kind == ijValue::STRING)
            iv.note = rec_.annotation.s;
        if (f == IMPORT_JSON && rec_.note.kind == ijValue::STRING) iv.note = rec_.note.s;
        if (f == IMPORT_JSON) {
            iv.project = UINT32_MAX;  // the project's description may come after its intervals
        } else {
            iv.project = ImportProjectIndex(in_, project, rec_.line);
        }
        in_.intervals.push_back(iv);
    }

    void endProject() {
        inProject_ = false;
        if (projectText_.kind != ijValue::STRING || projectText_.s.empty()) {
            problem(projectLine_, "a project without a description");
            return;
        }
        if (!intervalsSeen_) {
            problem(projectLine_, "a project without an \"intervals\" list");
            return;
        }
        uint32_t k = ImportProjectIndex(in_, projectText_.s, projectLine_);
        for (size_t i = projectFirst_; i < in_.intervals.size(); i++) in_.intervals[i].project = k;
    }
};

}  // namespace

bool ParseImportJson(const std::string& text, ImportFormat format, ImportInput& in,
                     std::vector<ImportProblem>& problems) {
    size_t before = problems.size();
    const char* seen = text.data();
    ijSax sax(text, &seen, format, in, problems);
    ijCursor first{text.data(), &seen}, last{text.data() + text.size(), &seen};
    bool parsed = json::sax_parse(first, last, &sax);
    sax.finish(parsed);
    if (problems.size() > before) return false;
    return parsed;
}
