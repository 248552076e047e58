/*
 * Maps a section number to its node name, its detail or closing row name and its item list. Any
 * section or kind not named gives an empty string or span, which callers must expect.
 */
#include "export/item_ids.h"

namespace zr {

std::string GetSectionName(int section) {
  switch (section) {
    case kSectionTeigaku: return kSectionNameTeigaku;
    case kSectionTeiritu: return kSectionNameTeiritu;
    case kSectionLease: return kSectionNameLease;
    case kSectionKintou: return kSectionNameKintou;
    case kSectionShougaku: return kSectionNameShougaku;
    case kSectionIkkatu: return kSectionNameIkkatu;
    default: return {};
  }
}

std::string GetRowName(int section, int kind) {
  // Only the lease and lump-sum sections have a closing row; any other section gets an empty
  // closing name.
  if (kind == kRowKindClosing) {
    if (section == kSectionLease) return kRowNameLeaseOther;
    if (section == kSectionIkkatu) return kRowNameIkkatuTouki;
    return {};
  }
  if (kind != kRowKindDetail) return {};
  switch (section) {
    case kSectionTeigaku: return kRowNameTeigaku;
    case kSectionTeiritu: return kRowNameTeiritu;
    case kSectionLease: return kRowNameLease;
    case kSectionKintou: return kRowNameKintou;
    case kSectionShougaku: return kRowNameShougaku;
    case kSectionIkkatu: return kRowNameIkkatu;
    default: return {};
  }
}

// An unknown section gives an empty span, so a loop over its items writes nothing.
std::span<const char* const> SectionItems(int section) {
  switch (section) {
    case kSectionTeigaku: return kTeigakuItems;
    case kSectionTeiritu: return kTeirituItems;
    case kSectionLease: return kLeaseItems;
    case kSectionKintou: return kKintouItems;
    case kSectionShougaku: return kShougakuItems;
    case kSectionIkkatu: return kIkkatuItems;
    default: return {};
  }
}

}  // namespace zr
