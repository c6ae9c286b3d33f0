#pragma once
// The subcommands of demotool; each returns the exit status (0 done, 1 failed, 2 bad usage,
// 130 interrupted) and prints its own --help.
#include "tools/demotool/DemoTool.h"

class ToolArgs;

int runFrame(const ToolArgs& args, const ProductionHooks& production);
int runCapture(const ToolArgs& args, const ProductionHooks& production);
int runPlay(const ToolArgs& args, const ProductionHooks& production);
int runStrip(const ToolArgs& args, const ProductionHooks& production);
int runBench(const ToolArgs& args, const ProductionHooks& production);
int runCopyScript(const ToolArgs& args, const ProductionHooks& production);
int runPack(const ToolArgs& args);
