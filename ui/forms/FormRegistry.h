#pragma once
// A registry of the client's forms by name, so that a developer tool can
// create any of them (RenderForm draws a form to a picture in a chosen
// language). Each module registers its forms from a registration routine of
// its own (RegisterXxxForms) that the tool calls; the forms of the form
// family itself and a sample record form are registered from the start.

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

// Creates a form owned by Owner (or none); the form is not shown yet.
using TFormFactory = std::function<QWidget*(QWidget* Owner)>;

// Adds a form; false (and nothing changed) when the name is empty or already
// taken.
bool RegisterForm(const std::string& Name, TFormFactory Factory, const std::string& Description = {});
bool IsFormRegistered(const std::string& Name);
// A new form of that name, or null when the name is not registered.
QWidget* CreateRegisteredForm(const std::string& Name, QWidget* Owner = nullptr);
// The registered names in alphabetical order, and what each form is.
std::vector<std::string> RegisteredFormNames();
std::string RegisteredFormDescription(const std::string& Name);
