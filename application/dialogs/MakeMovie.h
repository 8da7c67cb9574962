// The modal make-movie dialog, set up from the tree "make movie" of "makemovie.dat": the movie format
// among the movie plug-ins' formats, the format's settings, the destination file, the time range
// (from the current time, the whole animation, the working range or typed hours, minutes, seconds and
// frames) and network rendering. There is one; it keeps its settings between uses and is where the
// document window's movie render and the network dispatcher find them. Main thread only.
#pragma once

#include "application/netrender/NarMovieSettings.h"
#include "application/plugins/abi/QVPluginABI.h"
#include "application/ui/TextEditTable.h"
#include "application/ui/UIHostCanvas.h"
#include "framework/foundation/2iVector.h"

#include <cstddef>
#include <cstdint>
#include <string>

class CDocWindow;
class CElement;
class CImElement;
class CMenu;
class CNarServer;
class CTxElement;

// A time in seconds as hours, minutes, seconds and the frame within the second at the rate; a rate
// below 1 counts as one frame a second.
struct SMovieTime {
    int32_t hours = 0;
    int32_t minutes = 0;
    int32_t seconds = 0;
    int32_t frame = 0;
};
SMovieTime SplitMovieTime(double seconds, double rate);
// The last characters of name match the pattern: same length, a digit of the pattern matching any
// digit, every other character equal (case counts).
bool MatchesExtensionPattern(const std::string& name, const char* pattern);
// The pattern applied to a name: appended when it is longer than the name or does not match its
// end, else it replaces the matching end.
std::string ApplyExtensionPattern(const std::string& name, const char* pattern);

class CMakeMovie : public CUIHostCanvas {
public:
    static constexpr const char* kTree = "make movie";
    static constexpr const char* kNoLocation = "The file location you selected does not exist.";
    enum ERange : int32_t { kRangeFromCurrent = 0, kRangeWhole = 1, kRangeWorking = 2 };
    // The time fields, in the order of the edits.
    enum EField : uint32_t {
        kStartHour,
        kStartMinute,
        kStartSecond,
        kStartFrame,
        kEndHour,
        kEndMinute,
        kEndSecond,
        kEndFrame,
        kFieldCount
    };
    static constexpr size_t kFilterBytes = 4096;
    static constexpr size_t kNameBytes = 260;

    // Shows the menu at the desktop point; false when nothing was chosen, else the chosen position
    // (from 1).
    using FMenuTracker = bool (*)(CMenu& menu, const C2iVector& at, intptr_t window, int32_t& position1);
    // Opens a file with the program the desktop associates with it; 0 or an error.
    using FShellOpener = int32_t (*)(const char* path);
    // Gives a plug-in's options block back to the host's memory.
    using FOptionsRelease = void (*)(void* block);

    CMakeMovie(CUICmFunction* cmdFunction, CResourceEnv* resEnv);
    ~CMakeMovie() override;

    // The one dialog; null before it is made and after it is deleted.
    static CMakeMovie* Current();
    // The element name of a time field; null outside the eight.
    static const char* FieldName(uint32_t field);

    // The tree's error, 6 when an element is missing, 9 when the menu cannot be made, the menu's or
    // an edit's error.
    [[nodiscard]] int32_t SetupElements(CResourceEnv* resEnv) override;
    // Every value refreshed from the document, then shown modally with the active time field's text
    // selected. The set-up's error, 16 without a document window, else 0.
    [[nodiscard]] int32_t Open(uint8_t erase = 0);
    // 26 when taken, 0 when not, else an error code.
    [[nodiscard]] int32_t HandleUIMessage(const CUIMessage& message) override;
    // The kind-1 messages of the group "make movie" while the dialog is shown.
    int32_t HandleDialogMessage(const CUIMessage& message);

    // The range in seconds: 60 m + s + 3600 h + f / rate.
    double StartTime() const;
    double EndTime() const;
    // The range as frame numbers at the rate.
    int32_t StartFrame() const;
    int32_t EndFrame() const;
    // The range from the document: kRange... (other types change nothing).
    void SetRange(int32_t type);
    // All eight fields with two digits.
    void ShowRange();
    // The value typed into the named time field: limited, taken, the range normalised.
    void TimeFieldChanged(const char* name, double value);
    // The range kept within the animation and ordered; true when it changed (the changed fields are
    // shown again and the system beeped).
    bool NormaliseRange(bool startEdited);
    // Asks the chosen format for its extension pattern and settings text (first running its settings
    // dialog with withSettings) and shows them; 6 with no format, the plug-ins' load error, else 0.
    [[nodiscard]] int32_t UpdateFormat(bool withSettings);
    // The menu and the file filter from the movie plug-ins; the chosen format kept, or the first
    // whose name begins "AVI". 0, or the plug-ins' load error (the menu then empty).
    [[nodiscard]] int32_t FillFormatMenu();
    // The format menu at the desktop point; a chosen format becomes the dialog's. 6 without formats.
    [[nodiscard]] int32_t ChooseFormat(const C2iVector& at);
    // The save dialog for the destination; its error (24 when cancelled), 1 when the movie folder
    // could not be remembered (the choice is kept), else 0.
    [[nodiscard]] int32_t ChooseDestination();
    void ShowDestination();
    void ShowFileName();
    void ShowFormatName();
    // Hidden: nothing and true. Otherwise the elements, then the edits that meet the rectangle.
    bool Repaint(const CiRect* rect) override;

    // The window the dialog works on; without one, the current document window.
    void SetDocWindow(CDocWindow* window) { m_window = window; }
    // Network rendering was switched on for the next movie (the document window's flag).
    bool NetworkRendering() const;
    // What a network job takes of the dialog and the document window: the format, the record, the
    // base name, the range, the render size, the animation and the report switch.
    SNarMovieSettings NetworkSettings() const;
    // The output name (record offset 0).
    const char* OutputName() const { return m_movieRecord.image.header.text1; }
    // The destination's path (record offset 564).
    const char* DestinationPath() const { return m_movieRecord.image.header.path; }
    void SetDestinationPath(const char* path);
    int32_t FieldValue(uint32_t field) const;
    CTextEditTable& TimeEdits() { return m_timeEdits; }
    CMenu* FormatMenu() const { return m_formatMenu; }
    CImElement* Toggle(const char* name) const;
    CElement* NetrenderSettings() const { return m_netrenderSettings; }

    // The tracker of ChooseFormat (null: the menu's own).
    static void SetMenuTracker(FMenuTracker tracker);
    // What "open movie" opens the file with (null: the desktop's opener).
    static void SetShellOpener(FShellOpener opener);
    // What the destructor gives the options block back through (null: the host callback block's
    // free-memory operation).
    static void SetOptionsRelease(FOptionsRelease release);
    // The render server of the network toggle and of the movie command's network branch (use false:
    // the application's).
    static void SetRenderServer(CNarServer* server, bool use = true);
    static CNarServer* NetworkServer();

    // The fields the movie render and the network dispatcher read, in their order.
    CMenu* m_formatMenu = nullptr;
    char m_formatName[32] = {};
    int32_t m_formatIndex = 0;
    QVMovieRecord m_movieRecord {};
    char m_fileFilter[kFilterBytes] = {};
    char m_baseName[kNameBytes] = {};
    int32_t m_startHour = 0;
    int32_t m_startMinute = 0;
    int32_t m_startSecond = 0;
    int32_t m_startFrame = 0;
    int32_t m_endHour = 0;
    int32_t m_endMinute = 0;
    int32_t m_endSecond = 0;
    int32_t m_endFrame = 0;
    double m_frameRate = 15.0;
    CTextEditTable m_timeEdits {8};
    CElement* m_startHourText = nullptr;
    CImElement* m_buttonDuration = nullptr;
    CImElement* m_buttonWorking = nullptr;
    CImElement* m_buttonUseNetwork = nullptr;
    CElement* m_netrenderSettings = nullptr;
    uint8_t m_wireframe = 0;

private:
    CDocWindow* Window_() const;
    double Duration_() const;
    int32_t& Field_(uint32_t field);
    void SetStart_(const SMovieTime& t);
    void SetEnd_(const SMovieTime& t);
    int32_t FrameLimit_() const;
    void ShowField_(uint32_t field);
    void SetOutputName_(const std::string& name);
    // The folder a new movie is offered in: its document's, or the user's home for a document
    // that has none of the user's.
    std::string OfferedFolder_() const;
    void SetNetwork_(bool on);
    void ToggleRange_(CImElement* toggle, CImElement* other, int32_t type);
    int32_t Ok_(const CUIMessage& message);
    // The movie settings into the render server's prepared network job, when there is one.
    void TakeNetworkSettings_() const;
    // The render server's prepared job from the document; an exception when it cannot be had.
    void StartNetworkJob_();
    void PostRender_(const char* name);
    bool DestinationFolderExists_() const;

    CTxElement* m_formatText = nullptr;
    CTxElement* m_compressionInfo = nullptr;
    CTxElement* m_fileName = nullptr;
    CTxElement* m_destLoc = nullptr;
    std::string m_formatLabel;
    CElement* m_fieldElements[kFieldCount] = {};
    CDocWindow* m_window = nullptr;
};
