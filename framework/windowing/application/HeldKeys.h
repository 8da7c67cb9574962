// The modifier keys the user holds now, as the running application reports them; none is held while
// no application runs.
#pragma once

class CHeldKeys {
public:
    CHeldKeys() = delete;
    static bool Shift();
    static bool Option();
    static bool Control();
};
