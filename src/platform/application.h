#pragma once
// The application as a whole: quitting, pausing, the platform it runs on.

#include <string>

namespace engine {

namespace Application {
// The front end stops after the current frame and sends OnApplicationQuit first.
void Quit();
bool QuitRequested();
// Sends OnApplicationPause(paused) to every active component (the front end calls it on
// focus changes; tests call it to simulate going to the background).
void SendPause(bool paused);
// Sends OnApplicationQuit to every active component.
void SendQuit();
std::string persistentDataPath();
// "Android" on the phone builds; "Desktop" here.
std::string platform();
bool isEditor();
}  // namespace Application

}  // namespace engine
