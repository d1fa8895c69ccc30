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
// The application's name as the player sees it, and its identifier in the app stores.
std::string productName();
std::string identifier();
// Opens an address with the platform (here: logged and kept, nothing is launched).
void OpenURL(const std::string& url);
// The last address OpenURL was given in this run, or empty.
std::string LastOpenedURL();
}  // namespace Application

}  // namespace engine
