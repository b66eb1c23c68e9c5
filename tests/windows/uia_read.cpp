// A program's window as a screen reader on Windows reads it, through UI Automation's node
// functions (uiautomationcore.dll): the window whose title holds TITLE_PART, its control type,
// name and the framework that answers (--window); its tree, an element a line, indented by
// depth, a table's rows and columns after it (--tree). For tests/windows/e2e under Wine, whose
// UI Automation (8.0) answers --window: navigating into another process's elements does not
// return there (nor has it focus and point functions yet), so --tree is for a real Windows.
//   uia_read.exe --window TITLE_PART | --tree TITLE_PART
#include <windows.h>

#include <oleauto.h>

#include <cstdio>
#include <string>

namespace {

// From the UI Automation API (uiautomationcoreapi.h), which this toolchain's headers lack.
using Node = void *;
enum ConditionType { ConditionTrue = 0 };
struct Condition {
    ConditionType type;
};
struct CacheRequest {
    Condition *viewCondition;
    int scope; // TreeScope_Element
    int *properties;
    int propertyCount;
    int *patterns;
    int patternCount;
    int elementMode; // AutomationElementMode_Full
};
enum Direction { NextSibling = 1, FirstChild = 3 };
constexpr int kControlType = 30003;
constexpr int kName = 30005;
constexpr int kFrameworkId = 30024;
constexpr int kRowCount = 30062;
constexpr int kColumnCount = 30063;

using NodeFromHandle = HRESULT(WINAPI *)(HWND, Node *);
using GetPropertyValue = HRESULT(WINAPI *)(Node, int, VARIANT *);
using Navigate = HRESULT(WINAPI *)(Node, int, Condition *, CacheRequest *, SAFEARRAY **, BSTR *);
using NodeFromVariant = HRESULT(WINAPI *)(VARIANT *, Node *);
using NodeRelease = BOOL(WINAPI *)(Node);

NodeFromHandle nodeFromHandle;
GetPropertyValue getPropertyValue;
Navigate navigate;
NodeFromVariant nodeFromVariant;
NodeRelease nodeRelease;

const char *typeName(int type) {
    static const char *const names[] = {
        "button",      "calendar",  "check box", "combo box",    "edit",      "hyperlink", "image",
        "list item",   "list",      "menu",      "menu bar",     "menu item", "progress",  "radio",
        "scroll bar",  "slider",    "spinner",   "status bar",   "tab",       "tab item",  "text",
        "tool bar",    "tool tip",  "tree",      "tree item",    "custom",    "group",     "thumb",
        "data grid",   "data item", "document",  "split button", "window",    "pane",      "header",
        "header item", "table",     "title bar", "separator"};
    const int index = type - 50000;
    return index >= 0 && index < int(sizeof names / sizeof *names) ? names[index] : "?";
}

std::string utf8(const wchar_t *text) {
    if (!text)
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(size > 0 ? size - 1 : 0, '\0');
    if (size > 1)
        WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
    return out;
}

int intProperty(Node node, int property) {
    VARIANT value;
    VariantInit(&value);
    int result = -1;
    if (SUCCEEDED(getPropertyValue(node, property, &value)) && value.vt == VT_I4)
        result = value.lVal;
    VariantClear(&value);
    return result;
}

std::string textProperty(Node node, int property) {
    VARIANT value;
    VariantInit(&value);
    std::string text;
    if (SUCCEEDED(getPropertyValue(node, property, &value)) && value.vt == VT_BSTR)
        text = utf8(value.bstrVal);
    VariantClear(&value);
    return text;
}

std::string nameOf(Node node) {
    return textProperty(node, kName);
}

// The element in that direction from node; nullptr if there is none.
Node step(Node node, Direction direction) {
    Condition all{ConditionTrue};
    CacheRequest request{&all, 1, nullptr, 0, nullptr, 0, 1};
    SAFEARRAY *data = nullptr;
    BSTR structure = nullptr;
    Node found = nullptr;
    if (SUCCEEDED(navigate(node, direction, &all, &request, &data, &structure)) && data) {
        LONG at[2] = {0, 0};
        VARIANT element;
        VariantInit(&element);
        if (SUCCEEDED(SafeArrayGetElement(data, at, &element)))
            nodeFromVariant(&element, &found);
        VariantClear(&element);
        SafeArrayDestroy(data);
    }
    SysFreeString(structure);
    return found;
}

int printed = 0;

void print(Node node, int depth) {
    if (++printed > 2000 || depth > 40)
        return;
    const int type = intProperty(node, kControlType);
    std::printf("%*s%s \"%s\"", depth * 2, "", typeName(type), nameOf(node).c_str());
    if (type == 50036 || type == 50028) // a table or a data grid: its size, not its cells
        std::printf(" %dx%d\n", intProperty(node, kRowCount), intProperty(node, kColumnCount));
    else
        std::printf("\n");
    if (type == 50036 || type == 50028)
        return;
    for (Node child = step(node, FirstChild); child;) {
        print(child, depth + 1);
        Node next = step(child, NextSibling);
        nodeRelease(child);
        child = next;
    }
}

struct Search {
    std::wstring part;
    HWND found = nullptr;
};

BOOL CALLBACK visit(HWND window, LPARAM data) {
    auto *search = reinterpret_cast<Search *>(data);
    wchar_t title[256] = {};
    GetWindowTextW(window, title, 256);
    if (IsWindowVisible(window) && std::wstring(title).find(search->part) != std::wstring::npos) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

} // namespace

int wmain(int argc, wchar_t **argv) {
    const std::wstring mode = argc > 1 ? argv[1] : L"";
    if (argc != 3 || (mode != L"--window" && mode != L"--tree")) {
        std::fprintf(stderr, "usage: uia_read --window TITLE_PART | --tree TITLE_PART\n");
        return 2;
    }
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    HMODULE core = LoadLibraryW(L"uiautomationcore.dll");
    if (!core) {
        std::fprintf(stderr, "no uiautomationcore.dll\n");
        return 1;
    }
    const auto function = [core](const char *name) { return GetProcAddress(core, name); };
    nodeFromHandle = reinterpret_cast<NodeFromHandle>(function("UiaNodeFromHandle"));
    getPropertyValue = reinterpret_cast<GetPropertyValue>(function("UiaGetPropertyValue"));
    navigate = reinterpret_cast<Navigate>(function("UiaNavigate"));
    nodeFromVariant = reinterpret_cast<NodeFromVariant>(function("UiaHUiaNodeFromVariant"));
    nodeRelease = reinterpret_cast<NodeRelease>(function("UiaNodeRelease"));
    if (!nodeFromHandle || !getPropertyValue || !navigate || !nodeFromVariant || !nodeRelease) {
        std::fprintf(stderr, "uiautomationcore.dll lacks the node functions\n");
        return 1;
    }
    Search search{argv[2]};
    EnumWindows(visit, reinterpret_cast<LPARAM>(&search));
    if (!search.found) {
        std::fprintf(stderr, "no window\n");
        return 1;
    }
    Node node = nullptr;
    const HRESULT result = nodeFromHandle(search.found, &node);
    if (FAILED(result) || !node) {
        std::fprintf(stderr, "no element: %#lx\n", static_cast<unsigned long>(result));
        return 1;
    }
    if (mode == L"--tree")
        print(node, 0);
    else // and who answers: the framework that made the element
        std::printf("%s \"%s\" %s\n", typeName(intProperty(node, kControlType)),
                    nameOf(node).c_str(), textProperty(node, kFrameworkId).c_str());
    nodeRelease(node);
    return 0;
}
