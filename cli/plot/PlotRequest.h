#pragma once

// What wshrink-cli hands the plot module (PlotModule.cpp), which it loads only when --plot asks
// for a picture, so that the program starts without the Qt libraries: plain data and one C
// function, named by plotEntry.
struct PlotRequest {
    const double* source;
    long long sourceCount;
    const double* result;
    long long resultCount;
    const double* reference; // null when there is none
    long long referenceCount;
    const char* file; // where the picture goes; its suffix names the format
    int width;
    int height;
    const char* title;         // UTF-8, empty for none
    const char* curveNames[3]; // UTF-8: source, result, reference
};

// Returns 1 when the picture was written, 0 when it could not be.
extern "C" typedef int DrawPlot(const PlotRequest* request);

inline constexpr const char* plotEntry = "wshrinkDrawPlot";
// The module's file name, beside wshrink-cli in the build tree and in its own folder when
// installed.
inline constexpr const char* plotModuleName = "wshrink_plot.so";
