// The frame of the build's tools: the framework, the memory pool, an application object and a
// spool environment around the tool's own run; its exit status, or 1 (with a message on standard
// error naming the tool) when the frame cannot be set up.
#pragma once

[[nodiscard]] int RunInFramework(const char* tool, int (*run)(int argc, char** argv), int argc, char** argv);
// The same frame with the windowing layer's application object, for tools that draw or render: on
// SDL's offscreen driver unless SDL_VIDEODRIVER names another.
[[nodiscard]] int RunInPlatform(const char* tool, int (*run)(int argc, char** argv), int argc, char** argv);
