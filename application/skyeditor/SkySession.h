// The window-less half of the sky and fog palette: the application's current and previous sky
// settings, the five sky dots and the moon picture, with the palette's take and give paths without
// drawing, so that the palette, the sky lab, the sky undo action and a headless render share them.
// The palette manager keeps one for the program's run (Current). Main thread only.
#pragma once

#include "application/render/sky/SkySettings.h"
#include "application/skyeditor/ViewDotTable.h"

#include <cstdint>

class C3dDocument;
class CImage;

class CSkySession {
public:
    // Five empty dots; both settings all zero (every switch off) until the first take. The first
    // session alive becomes Current.
    CSkySession();
    CSkySession(const CSkySession&) = delete;
    CSkySession& operator=(const CSkySession&) = delete;
    // No sky shows the moon picture any more; it is deleted.
    ~CSkySession();

    // Null while no session lives.
    static CSkySession* Current();

    CSkySettings& CurrentSkySettings() { return m_current; }
    const CSkySettings& PreviousSkySettings() const { return m_previous; }
    void SetCurrentSkySettings(const CSkySettings& settings) { m_current = settings; }
    // The settings a give compares against, so that only what differs from them is written.
    void SetPreviousSkySettings(const CSkySettings& settings) { m_previous = settings; }
    CViewDotTable& Dots() { return m_dots; }
    // Null until a load succeeds.
    CImage* MoonPicture() const { return m_moonPicture; }

    // The document's sky and sun light read into the current settings and the previous ones made a
    // copy of them; the sky shows the moon picture. sunColourChanged as ReadSkySettings answers.
    // Nothing without a document or a sky.
    void TakeFromSky(C3dDocument* document, bool& sunColourChanged);
    // The current settings given to the document's sky and sun light against the previous ones
    // (keyed while the document keys automatically), the dots stored as its stored skies, then the
    // previous settings a copy of the current; the sky shows the moon picture. ApplySkySettings'
    // result; 0 without a document or a sky.
    [[nodiscard]] int32_t GiveToSky(C3dDocument* document);
    // After the current settings were replaced elsewhere (an undo, the sky lab's OK): the give.
    [[nodiscard]] int32_t UpdateFromSky(C3dDocument* document) { return GiveToSky(document); }
    // The document's sky changed behind the session: the take, then the star catalogue and the moon
    // file looked up by their names in the data folder again.
    void Update(C3dDocument* document);
    // The dots from the document's stored skies.
    void LoadStoredSkies() { m_dots.LoadStoredSkies(); }

    // Picture C3dSky::kMoonImageResource + number of the moon file (C3dSky::MoonImagePath in the
    // data folder) becomes the moon picture and the one every sky shares. 0; the folder's error,
    // the file's, or LoadImageFromResource's, with the picture before kept; 16 for a number past
    // the resource numbers.
    [[nodiscard]] int32_t LoadMoonImage(int32_t number);
    // Random clouds, sky mode (never 'aoff'), cloud, shadow, fog and haze values, colours and sun
    // direction in the current settings, from the shared random stream.
    void RandomSky();

private:
    void ShowMoonPicture_(C3dDocument* document) const;

    CSkySettings m_current;
    CSkySettings m_previous;
    CViewDotTable m_dots;
    CImage* m_moonPicture = nullptr; // owned
};
