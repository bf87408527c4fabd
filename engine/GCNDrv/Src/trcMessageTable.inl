// The console's message texts: six languages (rows by the console language
// index), seven messages each (codes 8 to 14). The Japanese row is
// Shift-JIS, the others ISO 8859-1; "\l" forces a line break and "_" is
// drawn as a blank that no line breaks at. Octal escapes keep the bytes
// exact.
    // Japanese (Shift-JIS)
    {
        "\203f\203B\203X\203N\202\360\223\307\202\337\202\334\202\271\202\361\202\305\202\265\202\275\201B\\l\202\255\202\355\202\265\202\255\202\315\201A\226{\221\314\202\314\216\346\210\265\220\340\226\276\217\221\202\360\202\250\223\307\202\335\202\255\202\276\202\263\202\242\201B",
        "\201\203\203Q\201[\203\200\226\274\201\204\202\314\203f\203B\203X\203N\202\360\203Z\203b\203g\202\265\202\304\202\255\202\276\202\263\202\242\201B",
        "\203\224\203@\201[\203\223\203z\203\213\203g\202\314\203f\203B\203X\203N\202\360\203Z\203b\203g\202\265\202\304\202\255\202\276\202\263\202\242\201B",
        "The Disc Cover is open.\\lIf you want to continue the game, please close the Disc Cover. ",
        "\203G\203\211\201[\202\252\224\255\220\266\202\265\202\334\202\265\202\275\201B\\l\203C\203W\203F\203N\203g\203{\203^\203\223\202\360\211\237\202\265\202\304\203f\203B\203X\203N\202\360\216\346\202\350\217o\202\265\202\304\202\251\202\347\201A\226{\221\314\202\314\223d\214\271\203{\203^\203\223\202\360\211\237\202\265\202\304\223d\214\271\202\360OFF\202\311\202\265\202\304\201A\226{\221\314\202\314\216\346\210\265\220\340\226\276\217\221\202\314\216w\216\246\202\311\217]\202\301\202\304\202\255\202\276\202\263\202\242\201B",
        "\203Q\201[\203\200\202\360\221\261\202\257\202\351\217\352\215\207\202\315\203R\203\223\203g\203\215\201[\203\211\202\314\203{\203^\203\223\202\360\211\237\202\265\202\304\202\255\202\276\202\263\202\242\201B",
        "Wii\203\212\203\202\203R\203\223\202\314\222\312\220M\202\252\220\330\202\352\202\334\202\265\202\275\201B",
    },
    // English
    {
        "The Game Disc could not be read.\\lPlease read the Wii Operations Manual for more information. ",
        "Please insert the Varnholt Game Disc. ",
        "Please insert the Varnholt Game Disc. ",
        "The Disc Cover is open.\\lIf you want to continue the game, please close the Disc Cover. ",
        "An error has occurred.\\lPress the Eject Button, remove the Game Disc, and turn the power OFF.Please read the Wii Operations Manual for more information.",
        "Press any button on the Wii Remote to continue",
        "Communications with the Wii Remote have been interrupted.",
    },
    // German
    {
        "Diese Disc kann nicht gelesen werden.\\lBitte lies die Wii-Bedienungsanleitung, um weitere Informationen zu erhalten. ",
        "Bitte schiebe die Varnholt Disc ein. ",
        "Bitte schiebe die Varnholt Disc ein. ",
        "Der Disc-Deckel ist ge\366ffnet.\\lBitte den Disc-Deckel schlie\337en, um mit dem Spiel fortzufahren. ",
        "Ein Fehler ist aufgetreten.\\lDr\374cke den Ausgabeknopf, entnimm die Disc und schalte die Wii-Konsole aus. Bitte lies die Wii-Bedienungsanleitung, um weitere Informationen zu erhalten.",
        "Bet\344tige einen beliebigen Knopf der Wii-Fernbedienung,um fortzufahren",
        "Die Verbindung zur Wii-Fernbedienung wurde unterbrochen.",
    },
    // French
    {
        "La lecture du disque a \351chou\351.\\lVeuillez vous r\351f\351rer au Mode d'Emploi Wii pour plus de d\351tails.",
        "Veuillez ins\351rer le disque Varnholt. ",
        "Veuillez ins\351rer le disque Varnholt. ",
        "Le Couvercle est ouvert.\\lPour continuer \340 jouer, veuillez fermer le couvercle. ",
        "Une erreur est survenue.\\lAppuyez sur le bouton EJECT, retirez le disque et \351teignez la console. Veuillez vous r\351f\351rer au Mode d'Emploi Wii pour plus de d\351tails.",
        "Appuyez sur n'importe quel bouton sur la Wiimote pour continuer.",
        "La connexion avec la Wiimote a \351t\351\\linterrompue.",
    },
    // Spanish
    {
        "No se puede leer el disco.\\lConsulta el Manual de Instrucciones de la consolaWii para obtener m\341s informaci\363n. ",
        "Inserta el disco de Varnholt.",
        "Inserta el disco de Varnholt.",
        "La tapa est\341 abierta.\\lSi quieres seguir jugando, debes cerrar la tapa. ",
        "Se ha producido un error.\\lPulsa el Bot\363n EJECT, extrae el disco y apaga la consola. Consulta el Manual de Instrucciones de la consola Wii para obtener m\341s informaci\363n.",
        "Pulsa cualquier bot\363n del mando de Wii para continuar.",
        "Se ha interrumpido la conexi\363n con el mando de Wii.",
    },
    // Italian
    {
        "Impossibile leggere il disco.\\lPer maggiori informazioni, consulta il manuale di istruzioni della console Wii.",
        "Inserisci il disco di Varnholt. ",
        "Inserisci il disco di Varnholt. ",
        "Il Coperchio Disco \350 aperto.\\lSe vuoi proseguire nel gioco, chiudi il Coperchio Disco. ",
        "Si \350 verificato un errore.\\lPremi il pulsante EJECT, estrai il disco e spegni la console. Per maggiori informazioni, consulta il manuale di istruzioni della console Wii.",
        "Premi un pulsante sul telecomando Wii per proseguire.",
        "La comunicazione con il telecomando Wii s\354 \350 interrotta.",
    },
