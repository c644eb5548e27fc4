/*
 * Gives the message code that makes the application object show its help alert.
 */
#ifndef APP_MESSAGES_H
#define APP_MESSAGES_H

enum {
	MSG_HELP = 'help',
};

#endif
