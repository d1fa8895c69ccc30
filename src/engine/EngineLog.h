#pragma once
// What the console shows of the engine log (the recorder always keeps every line).

namespace engine {
enum class ConsoleLogLevel { All, Warnings, Errors, Off };
void SetConsoleLogLevel(ConsoleLogLevel level);
}  // namespace engine
