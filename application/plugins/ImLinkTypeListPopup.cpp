/*
 * Offers the types of imIO::ImageTypes in a menu and turns the chosen position back into a type.
 * The choice comes from the answerer if one is set, otherwise from a real menu when an application
 * object exists, and both paths meet in the same range check.
 */
#include "application/plugins/ImLinkTypeListPopup.h"

#include "application/files/imio/ImIO.h"
#include "application/ui/Menu.h"
#include "application/ui/MenuItem.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/SpoolEnv.h"

namespace {

// Shared by the whole process: once set, it answers for every pop-up until SetAnswerer is given
// null.
CImLink_TypeListPopup::Answerer gAnswerer = nullptr;

// The label and the "-" entry come before the types.
constexpr int32_t kFirstType = 3;

} // namespace

void CImLink_TypeListPopup::SetAnswerer(Answerer answerer)
{
    gAnswerer = answerer;
}

CImLink_TypeListPopup::CImLink_TypeListPopup(const char* label)
    : m_label(label != nullptr ? label : "")
{
}

int32_t CImLink_TypeListPopup::Run(
    intptr_t window, const C2iVector& at, std::string& description, std::string& extension, int32_t& option)
{
    description.clear();
    extension.clear();
    option = 0;
    const std::vector<imIO::SImageType>& types = imIO::ImageTypes();
    std::vector<std::string> entries = {m_label, "-"};
    for (const imIO::SImageType& type : types)
        entries.push_back(type.description);
    int32_t chosen = 0;
    if (gAnswerer != nullptr) {
        chosen = gAnswerer(entries);
    } else if (CApplCore::appl_ != nullptr) {
        CMenu menu(CMenuCreation(CApplCore::appl_->SpoolEnv(), CDynParms(0, 1)));
        menu.m_menuFlags = CMenu::kMenuScrollingOnly;
        // A menu that cannot be built is reported like a cancelled choice.
        if (!menu.IsValid() || menu.Build() != kErrNone)
            return kErrCancelled;
        bool made = menu.AppendItem(CMenuItem(m_label.c_str(), 0, CMenuItem::kItemDisabled, 0))
            && menu.AppendItem(CMenuItem("", 0, CMenuItem::kItemSeparator, 0));
        for (size_t i = 0; made && i < types.size(); ++i)
            made = menu.AppendItem(CMenuItem(types[i].description.c_str(), uint32_t(i + 1), 0, 0));
        uintptr_t command = 0;
        int32_t position = 0;
        bool fromSubmenu = false;
        // The position counts the label and the separator too, unlike the command numbers, which
        // start at 1 for the first type.
        if (made && menu.TrackAt(tagPOINT {at.x, at.y}, window, command, position, fromSubmenu))
            chosen = position;
    }
    // Position 3 is type 0, so five types take positions 3 to 7. No choice (0), the label (1) and
    // the separator (2) all count as cancelled.
    if (chosen < kFirstType || size_t(chosen - kFirstType) >= types.size())
        return kErrCancelled;
    const imIO::SImageType& type = types[size_t(chosen - kFirstType)];
    description = type.description;
    extension = type.extension;
    option = type.option;
    return kErrNone;
}
