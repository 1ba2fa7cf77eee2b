<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>tlyview</name>
    <message>
        <source>1</source>
        <extracomment>Cancel</extracomment>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>2</source>
        <extracomment>&amp;Help</extracomment>
        <translation>&amp;Aide</translation>
    </message>
    <message>
        <source>5</source>
        <extracomment>&amp;Yes</extracomment>
        <translation>&amp;Oui</translation>
    </message>
    <message>
        <source>6</source>
        <extracomment>&amp;No</extracomment>
        <translation>&amp;Non</translation>
    </message>
    <message>
        <source>7</source>
        <extracomment>&amp;Close</extracomment>
        <translation>&amp;Fermer</translation>
    </message>
    <message>
        <source>8</source>
        <extracomment>&amp;Ignore</extracomment>
        <translation>&amp;Ignorer</translation>
    </message>
    <message>
        <source>18</source>
        <extracomment>&amp;Open</extracomment>
        <translation>&amp;Ouvrir</translation>
    </message>
    <message>
        <source>22</source>
        <extracomment>Message:</extracomment>
        <translation>Message :</translation>
    </message>
    <message>
        <source>26</source>
        <extracomment>Invalid command line parameters.</extracomment>
        <translation>Paramètres de ligne de commande non valides.</translation>
    </message>
    <message>
        <source>27</source>
        <extracomment>Cannot write the file.</extracomment>
        <translation>Impossible d&apos;écrire le fichier.</translation>
    </message>
    <message>
        <source>28</source>
        <extracomment>File does not exist:</extracomment>
        <translation>Le fichier n&apos;existe pas :</translation>
    </message>
    <message>
        <source>29</source>
        <extracomment>No such file or folder:</extracomment>
        <translation>Fichier ou dossier introuvable :</translation>
    </message>
    <message>
        <source>31</source>
        <extracomment>Database opening error.</extracomment>
        <translation>Erreur d&apos;ouverture de la base de données.</translation>
    </message>
    <message>
        <source>43</source>
        <extracomment>%s software not found.</extracomment>
        <translation>Logiciel %s introuvable.</translation>
    </message>
    <message>
        <source>58</source>
        <extracomment>Changing printer or its properties will cause the report reformatting. Continue?</extracomment>
        <translation>Changer d&apos;imprimante ou ses propriétés entraînera la remise en forme du rapport. Continuer ?</translation>
    </message>
    <message>
        <source>59</source>
        <extracomment>Printer %s not found.</extracomment>
        <translation>Imprimante %s introuvable.</translation>
    </message>
    <message>
        <source>60</source>
        <extracomment>Select the printer from the list:</extracomment>
        <translation>Choisissez l&apos;imprimante dans la liste :</translation>
    </message>
    <message>
        <source>78</source>
        <extracomment>There is no printer currently selected.</extracomment>
        <translation>Aucune imprimante n&apos;est sélectionnée.</translation>
    </message>
    <message>
        <source>79</source>
        <extracomment>Passwords are not identical.</extracomment>
        <translation>Les mots de passe ne sont pas identiques.</translation>
    </message>
    <message>
        <source>82</source>
        <extracomment>Incorrect data.</extracomment>
        <translation>Données incorrectes.</translation>
    </message>
    <message>
        <source>93</source>
        <extracomment>File %s does not exist.</extracomment>
        <translation>Le fichier %s n&apos;existe pas.</translation>
    </message>
    <message>
        <source>98</source>
        <extracomment>Invalid parameter.</extracomment>
        <translation>Paramètre non valide.</translation>
    </message>
    <message>
        <source>100</source>
        <extracomment>Data type required.</extracomment>
        <translation>Type de données requis.</translation>
    </message>
    <message>
        <source>114</source>
        <extracomment>Value required.</extracomment>
        <translation>Valeur requise.</translation>
    </message>
    <message>
        <source>118</source>
        <extracomment>Consider using Tallyra Viewer %s-bit.</extracomment>
        <translation>Utilisez plutôt Tallyra Viewer %s bits.</translation>
    </message>
    <message>
        <source>119</source>
        <extracomment>Please check the connection string:</extracomment>
        <translation>Vérifiez la chaîne de connexion :</translation>
    </message>
    <message>
        <source>143</source>
        <extracomment>Database:</extracomment>
        <translation>Base de données :</translation>
    </message>
    <message>
        <source>148</source>
        <extracomment>Please check your user name and password.</extracomment>
        <translation>Vérifiez votre nom d&apos;utilisateur et votre mot de passe.</translation>
    </message>
    <message>
        <source>149</source>
        <extracomment>An unknown error occurred.</extracomment>
        <translation>Une erreur inconnue s&apos;est produite.</translation>
    </message>
    <message>
        <source>155</source>
        <extracomment>Unknown database: %s</extracomment>
        <translation>Base de données inconnue : %s</translation>
    </message>
    <message>
        <source>156</source>
        <extracomment>Unknown data format.</extracomment>
        <translation>Format de données inconnu.</translation>
    </message>
    <message>
        <source>157</source>
        <extracomment>Warning:</extracomment>
        <translation>Avertissement :</translation>
    </message>
    <message>
        <source>161</source>
        <extracomment>Use Ctrl + mouse wheel to zoom in/out</extracomment>
        <translation>Ctrl + molette de la souris pour zoomer/dézoomer</translation>
    </message>
    <message>
        <source>171</source>
        <extracomment>Incorrect password.</extracomment>
        <translation>Mot de passe incorrect.</translation>
    </message>
    <message>
        <source>179</source>
        <extracomment>Invalid variable name: &apos;%s&apos;.</extracomment>
        <translation>Nom de variable non valide : &apos;%s&apos;.</translation>
    </message>
    <message>
        <source>180</source>
        <extracomment>Macro values list does not match the macro names list.</extracomment>
        <translation>La liste des valeurs de macros ne correspond pas à la liste des noms de macros.</translation>
    </message>
    <message>
        <source>181</source>
        <extracomment>Parameter values list does not match the parameter names list.</extracomment>
        <translation>La liste des valeurs de paramètres ne correspond pas à la liste des noms de paramètres.</translation>
    </message>
    <message>
        <source>182</source>
        <extracomment>Parameter types list does not match the parameter names list.</extracomment>
        <translation>La liste des types de paramètres ne correspond pas à la liste des noms de paramètres.</translation>
    </message>
    <message>
        <source>183</source>
        <extracomment>Variable values list does not match the variable names list.</extracomment>
        <translation>La liste des valeurs de variables ne correspond pas à la liste des noms de variables.</translation>
    </message>
    <message>
        <source>192</source>
        <extracomment>N&amp;ever ask me again</extracomment>
        <translation>Ne plus jamais d&amp;emander</translation>
    </message>
    <message>
        <source>193</source>
        <extracomment>You can revert this option through Options | Environment... | Confirmations</extracomment>
        <translation>Vous pouvez rétablir cette option dans Options | Environment... | Confirmations</translation>
    </message>
    <message>
        <source>194</source>
        <extracomment>Help file &apos;%s&apos; does not exist.</extracomment>
        <translation>Le fichier d&apos;aide &apos;%s&apos; n&apos;existe pas.</translation>
    </message>
    <message>
        <source>195</source>
        <extracomment>Help file &apos;%s&apos; is out of date.</extracomment>
        <translation>Le fichier d&apos;aide &apos;%s&apos; est obsolète.</translation>
    </message>
    <message>
        <source>196</source>
        <extracomment>You can either download help file from the program website or use online help. In the latter case, internet connection is required.</extracomment>
        <translation>Vous pouvez télécharger le fichier d&apos;aide depuis le site du programme ou utiliser l&apos;aide en ligne. Dans ce dernier cas, une connexion Internet est nécessaire.</translation>
    </message>
    <message>
        <source>197</source>
        <extracomment>Do you wish to use the online help?</extracomment>
        <translation>Voulez-vous utiliser l&apos;aide en ligne ?</translation>
    </message>
    <message>
        <source>204</source>
        <extracomment>All files (*.*)|*.*</extracomment>
        <translation>Tous les fichiers (*.*)|*.*</translation>
    </message>
    <message>
        <source>205</source>
        <extracomment>Select a file</extracomment>
        <translation>Choisissez un fichier</translation>
    </message>
    <message>
        <source>207</source>
        <extracomment>Text files (*.txt)|*.txt</extracomment>
        <translation>Fichiers texte (*.txt)|*.txt</translation>
    </message>
    <message>
        <source>215</source>
        <extracomment>Save Picture</extracomment>
        <translation>Enregistrer l&apos;image</translation>
    </message>
    <message>
        <source>218</source>
        <extracomment>PDF documents (*.pdf)|*.pdf</extracomment>
        <translation>Documents PDF (*.pdf)|*.pdf</translation>
    </message>
    <message>
        <source>220</source>
        <extracomment>Bitmap images (*.bmp)|*.bmp</extracomment>
        <translation>Images bitmap (*.bmp)|*.bmp</translation>
    </message>
    <message>
        <source>221</source>
        <extracomment>JPEG images (*.jpg, *.jpeg)|*.jpg;*.jpeg</extracomment>
        <translation>Images JPEG (*.jpg, *.jpeg)|*.jpg;*.jpeg</translation>
    </message>
    <message>
        <source>223</source>
        <extracomment>Export report to file</extracomment>
        <translation>Exporter le rapport vers un fichier</translation>
    </message>
    <message>
        <source>224</source>
        <extracomment>HTML documents (*.html, *.htm)|*.html;*.htm</extracomment>
        <translation>Documents HTML (*.html, *.htm)|*.html;*.htm</translation>
    </message>
    <message>
        <source>231</source>
        <extracomment>Microsoft Excel workbooks (*.xls, *.xlsx, *.xlsm, *.xlsb)|*.xls;*.xlsx;*.xlsm;*.xlsb</extracomment>
        <translation>Classeurs Microsoft Excel (*.xls, *.xlsx, *.xlsm, *.xlsb)|*.xls;*.xlsx;*.xlsm;*.xlsb</translation>
    </message>
    <message>
        <source>233</source>
        <extracomment>Microsoft Excel 2007+ workbooks (*.xlsx)|*.xlsx</extracomment>
        <translation>Classeurs Microsoft Excel 2007+ (*.xlsx)|*.xlsx</translation>
    </message>
    <message>
        <source>239</source>
        <extracomment>Metafiles (*.emf, *.wmf)|*.emf;*.wmf</extracomment>
        <translation>Métafichiers (*.emf, *.wmf)|*.emf;*.wmf</translation>
    </message>
    <message>
        <source>241</source>
        <extracomment>Executable files|*.exe</extracomment>
        <translation>Fichiers exécutables|*.exe</translation>
    </message>
    <message>
        <source>243</source>
        <extracomment>Dynamic report templates (*.drq)|*.drq</extracomment>
        <translation>Modèles de rapports dynamiques (*.drq)|*.drq</translation>
    </message>
    <message>
        <source>244</source>
        <extracomment>Static reports (*.srq)|*.srq</extracomment>
        <translation>Rapports statiques (*.srq)|*.srq</translation>
    </message>
    <message>
        <source>245</source>
        <extracomment>All reports (*.drq, *.srq)|*.drq;*.srq</extracomment>
        <translation>Tous les rapports (*.drq, *.srq)|*.drq;*.srq</translation>
    </message>
    <message>
        <source>247</source>
        <extracomment>GIF images (*.gif)|*.gif</extracomment>
        <translation>Images GIF (*.gif)|*.gif</translation>
    </message>
    <message>
        <source>248</source>
        <extracomment>PNG images (*.png)|*.png</extracomment>
        <translation>Images PNG (*.png)|*.png</translation>
    </message>
    <message>
        <source>319</source>
        <extracomment>About...</extracomment>
        <translation>À propos...</translation>
    </message>
    <message>
        <source>331</source>
        <extracomment>Preferences...</extracomment>
        <translation>Préférences...</translation>
    </message>
    <message>
        <source>338</source>
        <extracomment>Help</extracomment>
        <translation>Aide</translation>
    </message>
    <message>
        <source>347</source>
        <extracomment>&amp;Reopen</extracomment>
        <translation>&amp;Récents</translation>
    </message>
    <message>
        <source>505</source>
        <extracomment>Select file</extracomment>
        <translation>Choisir un fichier</translation>
    </message>
    <message>
        <source>514</source>
        <extracomment>Copy</extracomment>
        <translation>Copier</translation>
    </message>
    <message>
        <source>531</source>
        <extracomment>Edit</extracomment>
        <translation>Modifier</translation>
    </message>
    <message>
        <source>903</source>
        <extracomment>Opening database...</extracomment>
        <translation>Ouverture de la base de données...</translation>
    </message>
    <message>
        <source>912</source>
        <extracomment>Exporting data...</extracomment>
        <translation>Exportation des données...</translation>
    </message>
    <message>
        <source>4007</source>
        <extracomment>Connection string</extracomment>
        <translation>Chaîne de connexion</translation>
    </message>
    <message>
        <source>20001</source>
        <extracomment>Database Login</extracomment>
        <translation>Connexion à la base de données</translation>
    </message>
    <message>
        <source>20003</source>
        <extracomment>User name:</extracomment>
        <translation>Nom d&apos;utilisateur :</translation>
    </message>
    <message>
        <source>20004</source>
        <extracomment>Password:</extracomment>
        <translation>Mot de passe :</translation>
    </message>
    <message>
        <source>20006</source>
        <extracomment>Confirm password:</extracomment>
        <translation>Confirmer le mot de passe :</translation>
    </message>
    <message>
        <source>20007</source>
        <extracomment>Password</extracomment>
        <translation>Mot de passe</translation>
    </message>
    <message>
        <source>20008</source>
        <extracomment>Connection string:</extracomment>
        <translation>Chaîne de connexion :</translation>
    </message>
    <message>
        <source>20016</source>
        <extracomment>Password protection</extracomment>
        <translation>Protection par mot de passe</translation>
    </message>
    <message>
        <source>20089</source>
        <extracomment>Error</extracomment>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>20282</source>
        <extracomment>Query parameter</extracomment>
        <translation>Paramètre de requête</translation>
    </message>
    <message>
        <source>20283</source>
        <extracomment>&amp;Value:</extracomment>
        <translation>&amp;Valeur :</translation>
    </message>
    <message>
        <source>20284</source>
        <extracomment>&amp;Data type:</extracomment>
        <translation>Type de &amp;données :</translation>
    </message>
    <message>
        <source>20285</source>
        <extracomment>&amp;Null value</extracomment>
        <translation>Valeur &amp;nulle</translation>
    </message>
    <message>
        <source>20286</source>
        <extracomment>Today</extracomment>
        <translation>Aujourd&apos;hui</translation>
    </message>
    <message>
        <source>20287</source>
        <extracomment>Yesterday</extracomment>
        <translation>Hier</translation>
    </message>
    <message>
        <source>20288</source>
        <extracomment>Tomorrow</extracomment>
        <translation>Demain</translation>
    </message>
    <message>
        <source>20289</source>
        <extracomment>Now</extracomment>
        <translation>Maintenant</translation>
    </message>
    <message>
        <source>20310</source>
        <extracomment>English</extracomment>
        <translation>Anglais</translation>
    </message>
    <message>
        <source>20311</source>
        <extracomment>German</extracomment>
        <translation>Allemand</translation>
    </message>
    <message>
        <source>20313</source>
        <extracomment>Spanish</extracomment>
        <translation>Espagnol</translation>
    </message>
    <message>
        <source>20315</source>
        <extracomment>French</extracomment>
        <translation>Français</translation>
    </message>
    <message>
        <source>20316</source>
        <extracomment>Ukrainian</extracomment>
        <translation>Ukrainien</translation>
    </message>
    <message>
        <source>20317</source>
        <extracomment>Polish</extracomment>
        <translation>Polonais</translation>
    </message>
    <message>
        <source>20320</source>
        <extracomment>Language</extracomment>
        <translation>Langue</translation>
    </message>
    <message>
        <source>20451</source>
        <extracomment>Parameter Request</extracomment>
        <translation>Demande de paramètre</translation>
    </message>
    <message>
        <source>20452</source>
        <extracomment>Location of Tallyra:</extracomment>
        <translation>Emplacement de Tallyra :</translation>
    </message>
    <message>
        <source>20602</source>
        <extracomment>Database drivers</extracomment>
        <translation>Pilotes de bases de données</translation>
    </message>
    <message>
        <source>20603</source>
        <extracomment>Select a driver:</extracomment>
        <translation>Choisissez un pilote :</translation>
    </message>
    <message>
        <source>20701</source>
        <extracomment>Export options</extracomment>
        <translation>Options d&apos;exportation</translation>
    </message>
    <message>
        <source>20702</source>
        <extracomment>Encoding:</extracomment>
        <translation>Encodage :</translation>
    </message>
    <message>
        <source>20703</source>
        <extracomment>Field separator</extracomment>
        <translation>Séparateur de champs</translation>
    </message>
    <message>
        <source>20704</source>
        <extracomment>Tab</extracomment>
        <translation>Tabulation</translation>
    </message>
    <message>
        <source>20705</source>
        <extracomment>Space</extracomment>
        <translation>Espace</translation>
    </message>
    <message>
        <source>20706</source>
        <extracomment>Comma</extracomment>
        <translation>Virgule</translation>
    </message>
    <message>
        <source>20707</source>
        <extracomment>Semicolon</extracomment>
        <translation>Point-virgule</translation>
    </message>
    <message>
        <source>20708</source>
        <extracomment>Another</extracomment>
        <translation>Autre</translation>
    </message>
    <message>
        <source>20709</source>
        <extracomment>Ignore difference in pixels between table cells</extracomment>
        <translation>Ignorer l&apos;écart en pixels entre les cellules du tableau</translation>
    </message>
    <message>
        <source>20710</source>
        <extracomment>horizontally</extracomment>
        <translation>horizontalement</translation>
    </message>
    <message>
        <source>20711</source>
        <extracomment>vertically</extracomment>
        <translation>verticalement</translation>
    </message>
    <message>
        <source>20712</source>
        <extracomment>Target image format:</extracomment>
        <translation>Format d&apos;image cible :</translation>
    </message>
    <message>
        <source>30201</source>
        <extracomment>Preferences</extracomment>
        <translation>Préférences</translation>
    </message>
    <message>
        <source>30220</source>
        <extracomment>(requires Internet connection)</extracomment>
        <translation>(connexion Internet requise)</translation>
    </message>
    <message>
        <source>30224</source>
        <extracomment>Online Help</extracomment>
        <translation>Aide en ligne</translation>
    </message>
    <message>
        <source>30225</source>
        <extracomment>Tool Buttons</extracomment>
        <translation>Boutons d&apos;outils</translation>
    </message>
    <message>
        <source>30226</source>
        <extracomment>Flat</extracomment>
        <translation>Plats</translation>
    </message>
    <message>
        <source>30227</source>
        <extracomment>Transparent</extracomment>
        <translation>Transparents</translation>
    </message>
    <message>
        <source>30228</source>
        <extracomment>Show hints</extracomment>
        <translation>Afficher les info-bulles</translation>
    </message>
    <message>
        <source>40001</source>
        <extracomment>Description</extracomment>
        <translation>Description</translation>
    </message>
    <message>
        <source>40003</source>
        <extracomment>Engine version</extracomment>
        <translation>Version du moteur</translation>
    </message>
    <message>
        <source>40004</source>
        <extracomment>Printer</extracomment>
        <translation>Imprimante</translation>
    </message>
    <message>
        <source>40010</source>
        <extracomment>Author</extracomment>
        <translation>Auteur</translation>
    </message>
    <message>
        <source>40012</source>
        <extracomment>Document title</extracomment>
        <translation>Titre du document</translation>
    </message>
    <message>
        <source>40013</source>
        <extracomment>Duplex mode</extracomment>
        <translation>Mode recto verso</translation>
    </message>
    <message>
        <source>40014</source>
        <extracomment>Paper source</extracomment>
        <translation>Source du papier</translation>
    </message>
    <message>
        <source>40015</source>
        <extracomment>Changed by</extracomment>
        <translation>Modifié par</translation>
    </message>
    <message>
        <source>40018</source>
        <extracomment>Report engine version</extracomment>
        <translation>Version du moteur de rapports</translation>
    </message>
    <message>
        <source>40021</source>
        <extracomment>Report version</extracomment>
        <translation>Version du rapport</translation>
    </message>
    <message>
        <source>40039</source>
        <extracomment>Orientation</extracomment>
        <translation>Orientation</translation>
    </message>
    <message>
        <source>40041</source>
        <extracomment>Paper size</extracomment>
        <translation>Format du papier</translation>
    </message>
    <message>
        <source>40072</source>
        <extracomment>Default printer</extracomment>
        <translation>Imprimante par défaut</translation>
    </message>
    <message>
        <source>40079</source>
        <extracomment>Report Properties</extracomment>
        <translation>Propriétés du rapport</translation>
    </message>
    <message>
        <source>40084</source>
        <extracomment>Portrait</extracomment>
        <translation>Portrait</translation>
    </message>
    <message>
        <source>40085</source>
        <extracomment>Landscape</extracomment>
        <translation>Paysage</translation>
    </message>
    <message>
        <source>40172</source>
        <extracomment>File name</extracomment>
        <translation>Nom du fichier</translation>
    </message>
    <message>
        <source>40497</source>
        <extracomment>Find</extracomment>
        <translation>Rechercher</translation>
    </message>
    <message>
        <source>40701</source>
        <extracomment>Values of property &apos;On first page&apos; of band %s and its related bands differs</extracomment>
        <translation>Les valeurs de la propriété &apos;On first page&apos; de la bande %s et des bandes liées diffèrent</translation>
    </message>
    <message>
        <source>40702</source>
        <extracomment>Group related band(s) visible, but the corresponding grouping expression not assigned</extracomment>
        <translation>Des bandes de groupe sont visibles, mais l&apos;expression de regroupement correspondante n&apos;est pas définie</translation>
    </message>
    <message>
        <source>40703</source>
        <extracomment>Grouping expression assigned, but grouping features never used in report</extracomment>
        <translation>Expression de regroupement définie, mais le regroupement n&apos;est jamais utilisé dans le rapport</translation>
    </message>
    <message>
        <source>40711</source>
        <extracomment>Object &apos;%s&apos; refers to unknown field</extracomment>
        <translation>L&apos;objet &apos;%s&apos; fait référence à un champ inconnu</translation>
    </message>
    <message>
        <source>40712</source>
        <extracomment>Object &apos;%s&apos;: picture not assigned</extracomment>
        <translation>Objet &apos;%s&apos; : image non définie</translation>
    </message>
    <message>
        <source>40713</source>
        <extracomment>Object &apos;%s&apos;: expression not specified</extracomment>
        <translation>Objet &apos;%s&apos; : expression non indiquée</translation>
    </message>
    <message>
        <source>40714</source>
        <extracomment>Object &apos;%s&apos;: text not specified</extracomment>
        <translation>Objet &apos;%s&apos; : texte non indiqué</translation>
    </message>
    <message>
        <source>40715</source>
        <extracomment>Object &apos;%s&apos;: file name not specified</extracomment>
        <translation>Objet &apos;%s&apos; : nom de fichier non indiqué</translation>
    </message>
    <message>
        <source>40716</source>
        <extracomment>Object &apos;%s&apos;: file does not exist</extracomment>
        <translation>Objet &apos;%s&apos; : le fichier n&apos;existe pas</translation>
    </message>
    <message>
        <source>40717</source>
        <extracomment>Function &apos;%s&apos; is not supported</extracomment>
        <translation>La fonction &apos;%s&apos; n&apos;est pas prise en charge</translation>
    </message>
    <message>
        <source>40718</source>
        <extracomment>Function &apos;%s&apos; is obsolete</extracomment>
        <translation>La fonction &apos;%s&apos; est obsolète</translation>
    </message>
    <message>
        <source>40732</source>
        <extracomment>First Page</extracomment>
        <translation>Première page</translation>
    </message>
    <message>
        <source>40733</source>
        <extracomment>Previous Page</extracomment>
        <translation>Page précédente</translation>
    </message>
    <message>
        <source>40734</source>
        <extracomment>Next Page</extracomment>
        <translation>Page suivante</translation>
    </message>
    <message>
        <source>40735</source>
        <extracomment>Last Page</extracomment>
        <translation>Dernière page</translation>
    </message>
    <message>
        <source>40736</source>
        <extracomment>Print</extracomment>
        <translation>Imprimer</translation>
    </message>
    <message>
        <source>40737</source>
        <extracomment>Export</extracomment>
        <translation>Exporter</translation>
    </message>
    <message>
        <source>40738</source>
        <extracomment>Copy Page to Clipboard</extracomment>
        <translation>Copier la page dans le presse-papiers</translation>
    </message>
    <message>
        <source>40740</source>
        <extracomment>Nonprintable Area Borders</extracomment>
        <translation>Bordures de la zone non imprimable</translation>
    </message>
    <message>
        <source>40741</source>
        <extracomment>Help</extracomment>
        <translation>Aide</translation>
    </message>
    <message>
        <source>40742</source>
        <extracomment>Report Warnings</extracomment>
        <translation>Avertissements du rapport</translation>
    </message>
    <message>
        <source>40743</source>
        <extracomment>&amp;Cancel preview</extracomment>
        <translation>&amp;Annuler l&apos;aperçu</translation>
    </message>
    <message>
        <source>40744</source>
        <extracomment>Always show warnings</extracomment>
        <translation>Toujours afficher les avertissements</translation>
    </message>
    <message>
        <source>40745</source>
        <extracomment>Zoom In</extracomment>
        <translation>Zoom avant</translation>
    </message>
    <message>
        <source>40746</source>
        <extracomment>Zoom Out</extracomment>
        <translation>Zoom arrière</translation>
    </message>
    <message>
        <source>40747</source>
        <extracomment>Refresh Report</extracomment>
        <translation>Actualiser le rapport</translation>
    </message>
    <message>
        <source>40751</source>
        <extracomment>Print Report</extracomment>
        <translation>Imprimer le rapport</translation>
    </message>
    <message>
        <source>40752</source>
        <extracomment>Printer:</extracomment>
        <translation>Imprimante :</translation>
    </message>
    <message>
        <source>40753</source>
        <extracomment>Pages</extracomment>
        <translation>Pages</translation>
    </message>
    <message>
        <source>40754</source>
        <extracomment>&amp;All</extracomment>
        <translation>&amp;Toutes</translation>
    </message>
    <message>
        <source>40755</source>
        <extracomment>&amp;Current page</extracomment>
        <translation>Page &amp;courante</translation>
    </message>
    <message>
        <source>40756</source>
        <extracomment>&amp;Pages from</extracomment>
        <translation>&amp;Pages de</translation>
    </message>
    <message>
        <source>40757</source>
        <extracomment>to</extracomment>
        <translation>à</translation>
    </message>
    <message>
        <source>40758</source>
        <extracomment>Copies</extracomment>
        <translation>Copies</translation>
    </message>
    <message>
        <source>40759</source>
        <extracomment>Count</extracomment>
        <translation>Nombre</translation>
    </message>
    <message>
        <source>40760</source>
        <extracomment>Print mode</extracomment>
        <translation>Mode d&apos;impression</translation>
    </message>
    <message>
        <source>40761</source>
        <extracomment>&amp;Stretch printing</extracomment>
        <translation>Impression é&amp;tirée</translation>
    </message>
    <message>
        <source>40762</source>
        <extracomment>&amp;Own printer drawing</extracomment>
        <translation>Dessin &amp;propre de l&apos;imprimante</translation>
    </message>
    <message>
        <source>40763</source>
        <extracomment>Zoom</extracomment>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>40764</source>
        <extracomment>Separate pages</extracomment>
        <translation>Pages séparées</translation>
    </message>
    <message>
        <source>40766</source>
        <extracomment>Convert to gray scale</extracomment>
        <translation>Convertir en niveaux de gris</translation>
    </message>
    <message>
        <source>40772</source>
        <extracomment>View Current Printer Settings...</extracomment>
        <translation>Afficher les réglages actuels de l&apos;imprimante...</translation>
    </message>
    <message>
        <source>40773</source>
        <extracomment>Print from PRN file...</extracomment>
        <translation>Imprimer depuis un fichier PRN...</translation>
    </message>
    <message>
        <source>40774</source>
        <extracomment>Specify a PRN file, to which report was printed:</extracomment>
        <translation>Indiquez le fichier PRN dans lequel le rapport a été imprimé :</translation>
    </message>
    <message>
        <source>40775</source>
        <extracomment>Collate</extracomment>
        <translation>Assembler</translation>
    </message>
    <message>
        <source>40776</source>
        <extracomment>Apply report settings to the new printer</extracomment>
        <translation>Appliquer les réglages du rapport à la nouvelle imprimante</translation>
    </message>
    <message>
        <source>40777</source>
        <extracomment>Open target file after successful exporting</extracomment>
        <translation>Ouvrir le fichier cible après une exportation réussie</translation>
    </message>
    <message>
        <source>40778</source>
        <extracomment>Layout:</extracomment>
        <translation>Disposition :</translation>
    </message>
    <message>
        <source>40779</source>
        <extracomment>Divisions</extracomment>
        <translation>Blocs</translation>
    </message>
    <message>
        <source>40780</source>
        <extracomment>Table</extracomment>
        <translation>Tableau</translation>
    </message>
    <message>
        <source>40781</source>
        <extracomment>%d warning(s)</extracomment>
        <translation>%d avertissement(s)</translation>
    </message>
    <message>
        <source>40782</source>
        <extracomment>Page %s of %s</extracomment>
        <translation>Page %s sur %s</translation>
    </message>
    <message>
        <source>40783</source>
        <extracomment>Formatting... (Press Esc to cancel)</extracomment>
        <translation>Mise en forme... (Échap pour annuler)</translation>
    </message>
    <message>
        <source>40784</source>
        <extracomment>Printing... (Press Esc to cancel)</extracomment>
        <translation>Impression... (Échap pour annuler)</translation>
    </message>
    <message>
        <source>40785</source>
        <extracomment>Printing canceled by user</extracomment>
        <translation>Impression annulée par l&apos;utilisateur</translation>
    </message>
    <message>
        <source>40786</source>
        <extracomment>Formatting canceled by user</extracomment>
        <translation>Mise en forme annulée par l&apos;utilisateur</translation>
    </message>
    <message>
        <source>40791</source>
        <extracomment>Slower, but printed page exactly matches the screen page view</extracomment>
        <translation>Plus lent, mais la page imprimée correspond exactement à l&apos;affichage à l&apos;écran</translation>
    </message>
    <message>
        <source>40792</source>
        <extracomment>Faster, but printed text size may differ from the one on the screen</extracomment>
        <translation>Plus rapide, mais la taille du texte imprimé peut différer de celle de l&apos;écran</translation>
    </message>
    <message>
        <source>40793</source>
        <extracomment>Enter the number.</extracomment>
        <translation>Saisissez un nombre.</translation>
    </message>
    <message>
        <source>40794</source>
        <extracomment>Number is out of limit.</extracomment>
        <translation>Le nombre est hors limites.</translation>
    </message>
    <message>
        <source>40795</source>
        <extracomment>Second number must be greater than or equal to the first one.</extracomment>
        <translation>Le second nombre doit être supérieur ou égal au premier.</translation>
    </message>
    <message>
        <source>40796</source>
        <extracomment>No page of the report matches the pages chosen: nothing is printed.</extracomment>
        <translation>Aucune page du rapport ne correspond aux pages choisies : rien n&apos;est imprimé.</translation>
    </message>
    <message>
        <source>40797</source>
        <extracomment>This function is not supported by the printer</extracomment>
        <translation>Cette fonction n&apos;est pas prise en charge par l&apos;imprimante</translation>
    </message>
    <message>
        <source>40798</source>
        <extracomment>Paper size &apos;%s&apos; is not supported by the printer</extracomment>
        <translation>Le format de papier &apos;%s&apos; n&apos;est pas pris en charge par l&apos;imprimante</translation>
    </message>
    <message>
        <source>40799</source>
        <extracomment>Paper source &apos;%s&apos; is not supported by the printer</extracomment>
        <translation>La source de papier &apos;%s&apos; n&apos;est pas prise en charge par l&apos;imprimante</translation>
    </message>
    <message>
        <source>40800</source>
        <extracomment>Printer was changed</extracomment>
        <translation>L&apos;imprimante a été changée</translation>
    </message>
    <message>
        <source>40801</source>
        <extracomment>This link may open a file or start a program. Do you want to open it?</extracomment>
        <translation>Ce lien peut ouvrir un fichier ou lancer un programme. Voulez-vous l&apos;ouvrir ?</translation>
    </message>
    <message>
        <source>40802</source>
        <extracomment>The settings could not be saved.</extracomment>
        <translation>Les paramètres n&apos;ont pas pu être enregistrés.</translation>
    </message>
    <message>
        <source>40803</source>
        <extracomment>The settings file %s is larger than %s bytes: it was not read and is left as it is, and the default settings apply without being saved.</extracomment>
        <translation>Le fichier de paramètres %s dépasse %s octets : il n&apos;a pas été lu et reste tel quel, et les paramètres par défaut s&apos;appliquent sans être enregistrés.</translation>
    </message>
    <message>
        <source>40804</source>
        <extracomment>The page list &quot;%s&quot; holds no page of the report, which has %s page(s).</extracomment>
        <translation>La liste de pages « %s » ne contient aucune page du rapport, qui compte %s page(s).</translation>
    </message>
    <message>
        <source>40805</source>
        <extracomment>Cannot read the report &quot;%s&quot;.</extracomment>
        <translation>Impossible de lire le rapport « %s ».</translation>
    </message>
    <message>
        <source>40806</source>
        <extracomment>Cannot read the report &quot;%s&quot;: a record of its pages is damaged at offset %s.</extracomment>
        <translation>Impossible de lire le rapport « %s » : un enregistrement de ses pages est endommagé à la position %s.</translation>
    </message>
    <message>
        <source>40807</source>
        <extracomment>Not a file but a folder:</extracomment>
        <translation>Ce n&apos;est pas un fichier mais un dossier :</translation>
    </message>
    <message>
        <source>40808</source>
        <extracomment>The command line names no report.</extracomment>
        <translation>La ligne de commande ne nomme aucun rapport.</translation>
    </message>
    <message>
        <source>40809</source>
        <extracomment>The command line names no folder for /printfolder.</extracomment>
        <translation>La ligne de commande ne nomme aucun dossier pour /printfolder.</translation>
    </message>
    <message>
        <source>40810</source>
        <extracomment>The print scheduler &quot;%s&quot; cannot be reached.</extracomment>
        <translation>Le serveur d&apos;impression « %s » est injoignable.</translation>
    </message>
    <message>
        <source>40811</source>
        <extracomment>The print scheduler &quot;%s&quot; cannot be reached: %s.</extracomment>
        <translation>Le serveur d&apos;impression « %s » est injoignable : %s.</translation>
    </message>
    <message>
        <source>40812</source>
        <extracomment>The print scheduler &quot;%s&quot; did not answer in %s seconds.</extracomment>
        <translation>Le serveur d&apos;impression « %s » n&apos;a pas répondu en %s secondes.</translation>
    </message>
    <message>
        <source>40813</source>
        <extracomment>The print scheduler &quot;%s&quot; did not answer: %s.</extracomment>
        <translation>Le serveur d&apos;impression « %s » n&apos;a pas répondu : %s.</translation>
    </message>
    <message>
        <source>40814</source>
        <extracomment>The print scheduler &quot;%s&quot; refused the request: %s.</extracomment>
        <translation>Le serveur d&apos;impression « %s » a refusé la requête : %s.</translation>
    </message>
    <message>
        <source>40815</source>
        <extracomment>The print scheduler &quot;%s&quot; has no print queue.</extracomment>
        <translation>Le serveur d&apos;impression « %s » n&apos;a aucune file d&apos;impression.</translation>
    </message>
    <message>
        <source>40816</source>
        <extracomment>The run goes on without a printer.</extracomment>
        <translation>L&apos;exécution continue sans imprimante.</translation>
    </message>
    <message>
        <source>40817</source>
        <extracomment>The print job %s on the queue &quot;%s&quot; is left at the print scheduler &quot;%s&quot;: it could not be cancelled.</extracomment>
        <translation>La tâche d&apos;impression %s de la file « %s » reste sur le serveur d&apos;impression « %s » : elle n&apos;a pas pu être annulée.</translation>
    </message>
    <message>
        <source>40818</source>
        <extracomment>The print scheduler &quot;%s&quot; printed the print job %s on the queue &quot;%s&quot;, but its answer to the job&apos;s document was lost.</extracomment>
        <translation>Le serveur d&apos;impression « %s » a imprimé la tâche d&apos;impression %s de la file « %s », mais sa réponse au document de la tâche a été perdue.</translation>
    </message>
    <message>
        <source>40819</source>
        <extracomment>The print scheduler &quot;%s&quot; would not cancel the print job %s on the queue &quot;%s&quot;: it may have printed it.</extracomment>
        <translation>Le serveur d&apos;impression « %s » n&apos;a pas annulé la tâche d&apos;impression %s de la file « %s » : il l&apos;a peut-être imprimée.</translation>
    </message>
    <message>
        <source>40820</source>
        <extracomment>The print scheduler &quot;%s&quot; lists the print job %s on the queue &quot;%s&quot; as cancelled.</extracomment>
        <translation>Le serveur d&apos;impression « %s » indique la tâche d&apos;impression %s de la file « %s » comme annulée.</translation>
    </message>
    <message>
        <source>40821</source>
        <extracomment>The print scheduler &quot;%s&quot; lists the print job %s on the queue &quot;%s&quot; as aborted.</extracomment>
        <translation>Le serveur d&apos;impression « %s » indique la tâche d&apos;impression %s de la file « %s » comme interrompue.</translation>
    </message>
    <message>
        <source>40822</source>
        <extracomment>No default printer is set: neither LPDEST, PRINTER, an lpoptions file nor the print scheduler &quot;%s&quot; names one.</extracomment>
        <translation>Aucune imprimante par défaut n&apos;est définie : ni LPDEST, ni PRINTER, ni un fichier lpoptions, ni le serveur d&apos;impression « %s » n&apos;en nomme une.</translation>
    </message>
    <message>
        <source>40823</source>
        <extracomment>The default printer &quot;%s&quot; that %s names is no print queue of the print scheduler &quot;%s&quot;.</extracomment>
        <translation>L&apos;imprimante par défaut « %s » que nomme %s n&apos;est pas une file d&apos;impression du serveur d&apos;impression « %s ».</translation>
    </message>
    <message>
        <source>40830</source>
        <extracomment>The current folder was removed.</extracomment>
        <translation>Le dossier courant a été supprimé.</translation>
    </message>
    <message>
        <source>40831</source>
        <extracomment>Not a regular file:</extracomment>
        <translation>Ce n&apos;est pas un fichier ordinaire :</translation>
    </message>
    <message>
        <source>40832</source>
        <extracomment>The action file %s is larger than %s bytes.</extracomment>
        <translation>Le fichier d&apos;actions %s dépasse %s octets.</translation>
    </message>
    <message>
        <source>40850</source>
        <extracomment>File %s is not a text file.</extracomment>
        <translation>Le fichier %s n'est pas un fichier texte.</translation>
    </message>
    <message>
        <source>40851</source>
        <extracomment>Cancelled: the report was not formatted.</extracomment>
        <translation>Annulé : le rapport n'a pas été mis en forme.</translation>
    </message>
    <message>
        <source>40852</source>
        <extracomment>Cancelled: the report was not printed.</extracomment>
        <translation>Annulé : le rapport n'a pas été imprimé.</translation>
    </message>
    <message>
        <source>40853</source>
        <extracomment>Cancelled: &quot;%s&quot; was not written.</extracomment>
        <translation>Annulé : « %s » n'a pas été écrit.</translation>
    </message>
    <message>
        <source>40854</source>
        <extracomment>Cancelled: the report was not printed and &quot;%s&quot; was not written.</extracomment>
        <translation>Annulé : le rapport n'a pas été imprimé et « %s » n'a pas été écrit.</translation>
    </message>
    <message>
        <source>40855</source>
        <extracomment>The report was not formatted.</extracomment>
        <translation>Le rapport n'a pas été mis en forme.</translation>
    </message>
    <message>
        <source>40856</source>
        <extracomment>Fi&amp;nd what:</extracomment>
        <translation>&amp;Rechercher :</translation>
    </message>
    <message>
        <source>40857</source>
        <extracomment>Match &amp;whole word only</extracomment>
        <translation>&amp;Mot entier uniquement</translation>
    </message>
    <message>
        <source>40858</source>
        <extracomment>Match &amp;case</extracomment>
        <translation>Respecter la &amp;casse</translation>
    </message>
    <message>
        <source>40859</source>
        <extracomment>&amp;Find Next</extracomment>
        <translation>&amp;Suivant</translation>
    </message>
    <message>
        <source>41001</source>
        <extracomment>Static report (SRQ)</extracomment>
        <translation>Rapport statique (SRQ)</translation>
    </message>
    <message>
        <source>41002</source>
        <extracomment>PDF</extracomment>
        <translation>PDF</translation>
    </message>
    <message>
        <source>41003</source>
        <extracomment>XLSX</extracomment>
        <translation>XLSX</translation>
    </message>
    <message>
        <source>41004</source>
        <extracomment>HTML</extracomment>
        <translation>HTML</translation>
    </message>
    <message>
        <source>41005</source>
        <extracomment>XLS</extracomment>
        <translation>XLS</translation>
    </message>
    <message>
        <source>41006</source>
        <extracomment>Text</extracomment>
        <translation>Texte</translation>
    </message>
    <message>
        <source>41011</source>
        <extracomment>Bitmap</extracomment>
        <translation>Bitmap</translation>
    </message>
    <message>
        <source>41012</source>
        <extracomment>PNG</extracomment>
        <translation>PNG</translation>
    </message>
    <message>
        <source>41013</source>
        <extracomment>JPEG</extracomment>
        <translation>JPEG</translation>
    </message>
    <message>
        <source>41014</source>
        <extracomment>GIF</extracomment>
        <translation>GIF</translation>
    </message>
    <message>
        <source>41015</source>
        <extracomment>Metafile</extracomment>
        <translation>Métafichier</translation>
    </message>
    <message>
        <source>41501</source>
        <extracomment>Refresh Report</extracomment>
        <translation>Actualiser le rapport</translation>
    </message>
    <message>
        <source>41502</source>
        <extracomment>Refresh Report by Timer...</extracomment>
        <translation>Actualiser le rapport par minuterie...</translation>
    </message>
    <message>
        <source>41503</source>
        <extracomment>Stop Refreshing</extracomment>
        <translation>Arrêter l&apos;actualisation</translation>
    </message>
    <message>
        <source>42001</source>
        <extracomment>Timer Interval</extracomment>
        <translation>Intervalle de la minuterie</translation>
    </message>
    <message>
        <source>42002</source>
        <extracomment>Timer interval in seconds:</extracomment>
        <translation>Intervalle de la minuterie en secondes :</translation>
    </message>
    <message>
        <source>50000</source>
        <extracomment>6.4.2.1</extracomment>
        <translation>6.4.2.1</translation>
    </message>
    <message>
        <source>50001</source>
        <extracomment>Language pack %s is obsolete.</extracomment>
        <translation>Le pack de langue %s est obsolète.</translation>
    </message>
    <message>
        <source>50002</source>
        <extracomment>You might need to reinstall the app.</extracomment>
        <translation>Vous devrez peut-être réinstaller l&apos;application.</translation>
    </message>
</context>
</TS>
