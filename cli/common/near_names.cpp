// Close names for a refused PROJECT: the descriptions that fold to the same
// text as the name typed.
#include "cli/common/near_names.h"
#include <algorithm>
#include "cli/common/text.h"
#include "codepage_fold.h"

std::string DidYouMean(const std::vector<CliProject>& projects, const std::string& bytes) {
    const std::string typed = FoldCp1252(bytes);
    std::vector<const CliProject*> close;
    for (const CliProject& p : projects) {
        if (FoldCp1252(p.description) != typed) continue;
        if (std::none_of(close.begin(), close.end(), [&](const CliProject* c) { return c->id == p.id; }))
            close.push_back(&p);
    }
    if (close.empty()) return "";
    std::string text = "did you mean ";
    for (size_t k = 0; k < close.size(); ++k) {
        if (k > 0) text += k + 1 == close.size() ? " or " : ", ";
        text += "'" + EscapedForText(close[k]->description) + "' (id " + std::to_string(close[k]->id) + ")";
    }
    return text + "?";
}
