// Asks the X window whose id is given to close, as a window manager's close box does (the
// WM_DELETE_WINDOW message). The end-to-end tests run on a bare Xvfb, which has no window manager.
#include <X11/Xlib.h>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "uso: painel-fechar JANELA\n");
        return 2;
    }
    Display* tela = XOpenDisplay(nullptr);
    if (!tela) {
        std::fprintf(stderr, "painel-fechar: sem tela\n");
        return 1;
    }
    XEvent evento{};
    evento.xclient.type = ClientMessage;
    evento.xclient.window = Window(std::strtoul(argv[1], nullptr, 0));
    evento.xclient.message_type = XInternAtom(tela, "WM_PROTOCOLS", False);
    evento.xclient.format = 32;
    evento.xclient.data.l[0] = long(XInternAtom(tela, "WM_DELETE_WINDOW", False));
    evento.xclient.data.l[1] = CurrentTime;
    const Status enviado = XSendEvent(tela, evento.xclient.window, False, NoEventMask, &evento);
    XCloseDisplay(tela);  // flushes the message
    return enviado ? 0 : 1;
}
